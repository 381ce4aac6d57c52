#pragma once
// The one rewarded video of the whole process (AdsSdk::rewardedVideo()): load it with a request
// and a unit id, show it once loaded. A shown video plays for 5 s; watched to the end it raises
// the reward event, then closes. The frontend may let the player skip it (no reward).
#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdRequest.h"

namespace kb {

class RewardedVideoAd : public std::enable_shared_from_this<RewardedVideoAd> {
 public:
  void loadAd(const AdRequest& request, const std::string& unitId);
  bool isLoaded() const { return loaded_; }
  // Plays the loaded video; does nothing when none has loaded or one is playing.
  void show();

  AdEvent onAdLoaded;
  AdEvent onAdFailedToLoad;
  AdEvent onAdOpening;
  AdEvent onAdRewarded;
  AdEvent onAdClosed;

  bool playing() const { return playing_; }
  double startedAt() const { return startedAt_; }
  const std::string& unitId() const { return unitId_; }
  const std::string& headline() const { return headline_; }
  std::size_t loadCalls() const { return loadCalls_; }

  // SDK use: the video stops, rewarded or not.
  void finish(bool watchedToEnd);

 private:
  bool loaded_ = false;
  bool playing_ = false;
  double startedAt_ = 0.0;
  std::string unitId_;
  std::string headline_;
  std::size_t loadCalls_ = 0;
};

}  // namespace kb
