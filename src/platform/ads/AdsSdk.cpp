#include "platform/ads/AdsSdk.h"

#include <algorithm>

#include "platform/ads/HouseAdNetwork.h"
#include "platform/ads/ServiceQueue.h"
#include "platform/app/Settings.h"

namespace kb {

AdsSdk::AdsSdk() : network_(std::make_unique<HouseAdNetwork>()), video_(std::make_shared<RewardedVideoAd>()) {}

AdsSdk& AdsSdk::instance() {
  static AdsSdk sdk;
  return sdk;
}

void AdsSdk::setNetwork(std::unique_ptr<AdNetwork> network) {
  if (network) network_ = std::move(network);
}

void AdsSdk::reset() {
  network_ = std::make_unique<HouseAdNetwork>();
  video_ = std::make_shared<RewardedVideoAd>();
  banners_.clear();
  interstitial_.reset();
  interstitialOpenedAt_ = 0.0;
}

void AdsSdk::load(AdFormat format, const std::string& unitId, const AdRequest& request,
                  std::function<void(const AdLoadOutcome&)> deliver) {
  AdLoadOutcome outcome;
  if (!Settings::flag("ads.enabled", true)) {
    outcome.error = "ads are switched off";
  } else {
    outcome = network_->load(format, unitId, request);
  }
  ServiceQueue::global().post(outcome.delaySeconds,
                              [deliver = std::move(deliver), outcome] { deliver(outcome); });
}

void AdsSdk::keepBanner(std::shared_ptr<BannerView> banner) {
  if (banner) banners_.push_back(std::move(banner));
}

void AdsSdk::dropBanner(const BannerView* banner) {
  banners_.erase(std::remove_if(banners_.begin(), banners_.end(),
                                [banner](const std::shared_ptr<BannerView>& b) { return b.get() == banner; }),
                 banners_.end());
}

void AdsSdk::openInterstitial(std::shared_ptr<InterstitialAd> ad) {
  // A newer interstitial covers an older one that is still open.
  if (interstitial_ && interstitial_ != ad) {
    std::shared_ptr<InterstitialAd> old = interstitial_;
    ServiceQueue::global().post(0.0, [old] { old->onAdClosed.raise(); });
  }
  interstitial_ = std::move(ad);
  interstitialOpenedAt_ = ServiceQueue::global().now();
}

void AdsSdk::tick() {
  if (video_->playing() && videoSecondsPlayed() + 1e-9 >= kVideoLength) video_->finish(true);
}

const BannerView* AdsSdk::visibleBanner() const {
  for (auto it = banners_.rbegin(); it != banners_.rend(); ++it)
    if ((*it)->showing()) return it->get();
  return nullptr;
}

double AdsSdk::interstitialSecondsShown() const {
  return interstitial_ ? ServiceQueue::global().now() - interstitialOpenedAt_ : 0.0;
}

bool AdsSdk::interstitialClosable() const {
  return interstitial_ && interstitialSecondsShown() + 1e-9 >= kInterstitialClosableAfter;
}

bool AdsSdk::closeInterstitial() {
  if (!interstitialClosable()) return false;
  std::shared_ptr<InterstitialAd> ad = std::move(interstitial_);
  interstitial_.reset();
  ServiceQueue::global().post(0.0, [ad] { ad->onAdClosed.raise(); });
  return true;
}

double AdsSdk::videoSecondsPlayed() const {
  return video_->playing() ? ServiceQueue::global().now() - video_->startedAt() : 0.0;
}

bool AdsSdk::skipVideo() {
  if (!video_->playing()) return false;
  video_->finish(false);
  return true;
}

bool AdsSdk::watchVideoToEnd() {
  if (!video_->playing()) return false;
  video_->finish(true);
  return true;
}

}  // namespace kb
