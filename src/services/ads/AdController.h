#pragma once
// The game's advertising: a banner at the bottom of the screen, a rewarded video shown as soon as
// it has loaded, and an interstitial requested on the way to the next scene, which changes 1.2 s
// later whether or not the ad has arrived. Every operation is bound to a button or scene event.
//
// The SDK raises its events in a later frame (see AdsSdk), so the retries of failed loads are
// new requests, never nested calls. The shared rewarded video carries one set of handlers for
// the whole run of the game, attached by the first request; they outlive the controller that
// attached them, and once it is gone they do its work on the shared video directly (show it when
// loaded, load it again with the same unit id when the load failed).
#include <memory>
#include <string>

#include "platform/ads/AdRequest.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedVideoAd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"

namespace kb {

class AdController : public Behaviour {
 public:
  AdRequest newAdreq;
  std::shared_ptr<RewardedVideoAd> RbAd;
  std::shared_ptr<InterstitialAd> Iad;
  std::shared_ptr<BannerView> Bview;
  std::string VideoAdId = "Your_Android_VideoAd_Id";
  std::string InterstitialId;
  std::string bannerId;
  std::string sceneBuildIndex;

  void start() override;
  void onDestroy() override;

  void requestBanner();
  void HandleAdOpened();
  void DestroyBanner();

  void RequestVideo();
  void ShowVideo();
  void HandleFailedToLoad();
  void HandleGiveReward();
  void RShow();

  void ReqInstertitial();
  void HandleIntersAdOpened();
  void HandleFailuse();
  Routine HandleLate();

  template <class R>
  static void reflect(R& r) {
    r.field("VideoAdId", &AdController::VideoAdId)
        .field("InterstitialId", &AdController::InterstitialId)
        .field("bannerId", &AdController::bannerId)
        .field("sceneBuildIndex", &AdController::sceneBuildIndex)
        .readOnly("bannerShowing", [](const AdController& c) { return c.Bview && c.Bview->showing(); })
        .readOnly("interstitialLoaded", [](const AdController& c) { return c.Iad && c.Iad->isLoaded(); })
        .readOnly("videoRequested", [](const AdController& c) { return c.RbAd != nullptr; });
    r.op("requestBanner", &AdController::requestBanner)
        .op("HandleAdOpened", &AdController::HandleAdOpened)
        .op("DestroyBanner", &AdController::DestroyBanner)
        .op("RequestVideo", &AdController::RequestVideo)
        .op("ShowVideo", &AdController::ShowVideo)
        .op("HandleFailedToLoad", &AdController::HandleFailedToLoad)
        .op("HandleGiveReward", &AdController::HandleGiveReward)
        .op("RShow", &AdController::RShow)
        .op("ReqInstertitial", &AdController::ReqInstertitial)
        .op("HandleIntersAdOpened", &AdController::HandleIntersAdOpened)
        .op("HandleFailuse", &AdController::HandleFailuse);
  }

 private:
  void attachVideoHandlersOnce();
};

}  // namespace kb
