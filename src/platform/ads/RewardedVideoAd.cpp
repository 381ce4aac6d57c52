#include "platform/ads/RewardedVideoAd.h"

#include "platform/ads/AdsSdk.h"
#include "platform/ads/ServiceQueue.h"

namespace kb {

void RewardedVideoAd::loadAd(const AdRequest& request, const std::string& unitId) {
  ++loadCalls_;
  unitId_ = unitId;
  std::weak_ptr<RewardedVideoAd> self = weak_from_this();
  AdsSdk::instance().load(AdFormat::RewardedVideo, unitId, request, [self](const AdLoadOutcome& o) {
    auto v = self.lock();
    if (!v) return;
    if (o.filled) {
      v->loaded_ = true;
      v->headline_ = o.headline;
      v->onAdLoaded.raise();
    } else {
      v->onAdFailedToLoad.raise(AdEventArgs{o.error, "", 0.0});
    }
  });
}

void RewardedVideoAd::show() {
  if (!loaded_ || playing_) return;
  loaded_ = false;
  playing_ = true;
  startedAt_ = ServiceQueue::global().now();
  std::weak_ptr<RewardedVideoAd> self = weak_from_this();
  ServiceQueue::global().post(0.0, [self] {
    if (auto v = self.lock()) v->onAdOpening.raise();
  });
}

void RewardedVideoAd::finish(bool watchedToEnd) {
  if (!playing_) return;
  playing_ = false;
  std::weak_ptr<RewardedVideoAd> self = weak_from_this();
  ServiceQueue::global().post(0.0, [self, watchedToEnd] {
    auto v = self.lock();
    if (!v) return;
    if (watchedToEnd) v->onAdRewarded.raise(AdEventArgs{"", "house", 1.0});
    v->onAdClosed.raise();
  });
}

}  // namespace kb
