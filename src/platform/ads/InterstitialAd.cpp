#include "platform/ads/InterstitialAd.h"

#include "platform/ads/AdsSdk.h"
#include "platform/ads/ServiceQueue.h"

namespace kb {

std::shared_ptr<InterstitialAd> InterstitialAd::create(const std::string& unitId) {
  return std::make_shared<InterstitialAd>(unitId);
}

void InterstitialAd::loadAd(const AdRequest& request) {
  // The pending load keeps the ad alive: one still loading when its requester has gone is shown
  // when it arrives, if the handler asks for that.
  std::shared_ptr<InterstitialAd> self = shared_from_this();
  AdsSdk::instance().load(AdFormat::Interstitial, unitId_, request, [self](const AdLoadOutcome& o) {
    if (o.filled) {
      self->loaded_ = true;
      self->headline_ = o.headline;
      self->onAdLoaded.raise();
    } else {
      self->onAdFailedToLoad.raise(AdEventArgs{o.error, "", 0.0});
    }
  });
}

void InterstitialAd::show() {
  if (!isLoaded()) return;
  shown_ = true;
  AdsSdk::instance().openInterstitial(shared_from_this());
  std::shared_ptr<InterstitialAd> self = shared_from_this();
  ServiceQueue::global().post(0.0, [self] { self->onAdOpening.raise(); });
}

}  // namespace kb
