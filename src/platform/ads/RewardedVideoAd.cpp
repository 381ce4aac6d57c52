/*
 * Forwards the video's loads and shows to AdsSdk; show uses up the load, so replaying needs
 * another one.
 */
#include "platform/ads/RewardedVideoAd.h"

#include "platform/ads/AdsSdk.h"

namespace kb {

void RewardedVideoAd::loadAd(const AdRequest& request, const std::string& unitId) {
  ++loadCalls_;
  unitId_ = unitId;
  AdsSdk::instance().load(*this, request);
}

void RewardedVideoAd::show() {
  if (!loaded_ || playing_) return;
  loaded_ = false;
  playing_ = true;
  AdsSdk::instance().show(*this);
}

}  // namespace kb
