#pragma once
// The one rewarded video of the whole process (AdsSdk::rewardedVideo()): load it with a request
// and a unit id, show it once loaded. It plays until its network ends it: watched to the end it
// raises the reward event, then closes; skipped, it only closes.
#include <memory>
#include <string>

#include "platform/ads/Ad.h"
#include "platform/ads/AdRequest.h"

namespace kb {

class RewardedVideoAd : public Ad {
 public:
  RewardedVideoAd() : Ad(AdFormat::RewardedVideo, "") {}

  void loadAd(const AdRequest& request, const std::string& unitId);
  bool isLoaded() const { return loaded_; }
  // Plays the loaded video; does nothing when none has loaded or one is playing.
  void show();

  bool playing() const { return playing_; }
  std::size_t loadCalls() const { return loadCalls_; }

 private:
  void closed() override { playing_ = false; }
  bool playing_ = false;
  std::size_t loadCalls_ = 0;
};

}  // namespace kb
