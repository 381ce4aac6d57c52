/*
 * Hands one interstitial to the shared AdsSdk, which create enlists it with first; show sets
 * shown_ before passing it on, so a second show returns at once.
 */
#include "platform/ads/InterstitialAd.h"

#include "platform/ads/AdsSdk.h"

namespace kb {

std::shared_ptr<InterstitialAd> InterstitialAd::create(const std::string& unitId) {
  auto ad = std::make_shared<InterstitialAd>(unitId);
  AdsSdk::instance().enlist(ad, AdSize::Smart, AdPosition::Bottom);
  return ad;
}

void InterstitialAd::loadAd(const AdRequest& request) { AdsSdk::instance().load(*this, request); }

void InterstitialAd::show() {
  if (!isLoaded()) return;
  shown_ = true;
  AdsSdk::instance().show(*this);
}

}  // namespace kb
