#include "services/ads/AdController.h"

#include "platform/ads/AdsSdk.h"
#include "platform/app/Settings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace kb {
namespace {
// The shared video that carries the game's handler set. One per process; a test that resets the
// SDK gets a new shared video, which the next request equips again.
std::weak_ptr<RewardedVideoAd>& equippedVideo() {
  static std::weak_ptr<RewardedVideoAd> video;
  return video;
}
}  // namespace

void AdController::start() {
  VideoAdId = Settings::text("ads.rewardedUnitId", "Your_Android_VideoAd_Id");
  InterstitialId = Settings::text("ads.interstitialUnitId", "kickbout-offline-interstitial");
  bannerId = Settings::text("ads.bannerUnitId", "kickbout-offline-banner");
}

void AdController::onDestroy() { DestroyBanner(); }

// ----- banner -----

void AdController::requestBanner() {
  Bview = BannerView::create(bannerId, AdSize::Smart, AdPosition::Bottom);
  newAdreq = AdRequestBuilder().build();
  Bview->loadAd(newAdreq);
  Handle<AdController> self(this);
  Bview->onAdLoaded.connect([self] {
    if (AdController* c = self.get()) c->HandleAdOpened();
  });
}

void AdController::HandleAdOpened() {
  if (Bview) Bview->show();
}

void AdController::DestroyBanner() {
  if (Bview) Bview->destroy();
}

// ----- rewarded video -----

void AdController::RequestVideo() {
  newAdreq = AdRequestBuilder().build();
  RbAd = AdsSdk::instance().rewardedVideo();
  RbAd->loadAd(newAdreq, VideoAdId);
  attachVideoHandlersOnce();
}

void AdController::attachVideoHandlersOnce() {
  if (equippedVideo().lock() == RbAd) return;
  equippedVideo() = RbAd;
  Handle<AdController> self(this);
  std::weak_ptr<RewardedVideoAd> video = RbAd;
  const std::string unitId = VideoAdId;
  RbAd->onAdLoaded.connect([self, video] {
    if (AdController* c = self.get()) return c->ShowVideo();
    if (auto v = video.lock()) v->show();
  });
  RbAd->onAdFailedToLoad.connect([self, video, unitId] {
    if (AdController* c = self.get()) return c->HandleFailedToLoad();
    if (auto v = video.lock()) v->loadAd(AdRequestBuilder().build(), unitId);
  });
  RbAd->onAdRewarded.connect([self] {
    if (AdController* c = self.get()) c->HandleGiveReward();
  });
}

void AdController::ShowVideo() {
  if (RbAd) RbAd->show();
}

void AdController::HandleFailedToLoad() { RequestVideo(); }

// Watching to the end earns nothing: the game grants no reward.
void AdController::HandleGiveReward() {}

void AdController::RShow() {
  if (RbAd) RbAd->show();
}

// ----- interstitial and scene change -----

void AdController::ReqInstertitial() {
  Iad = InterstitialAd::create(InterstitialId);
  newAdreq = AdRequestBuilder().build();
  Iad->loadAd(newAdreq);
  Handle<AdController> self(this);
  std::weak_ptr<InterstitialAd> ad = Iad;
  // An interstitial that arrives after the scene has changed still covers the next scene.
  Iad->onAdLoaded.connect([self, ad] {
    if (AdController* c = self.get()) return c->HandleIntersAdOpened();
    if (auto a = ad.lock(); a && a->isLoaded()) a->show();
  });
  // A failure reported once the controller has gone with its scene is not retried.
  Iad->onAdFailedToLoad.connect([self] {
    if (AdController* c = self.get()) c->HandleFailuse();
  });
  startRoutine(HandleLate());
}

void AdController::HandleIntersAdOpened() {
  if (Iad && Iad->isLoaded()) Iad->show();
}

void AdController::HandleFailuse() { ReqInstertitial(); }

Routine AdController::HandleLate() {
  co_await wait(1.2);
  Scenes::load(sceneBuildIndex);
  Log::write("Delayedshowing");
}

}  // namespace kb
