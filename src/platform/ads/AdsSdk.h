#pragma once
// The advertising SDK of the process: the network the ads come from, the one shared rewarded
// video, the banners it keeps until they are destroyed, and what the frontend must draw.
//
// Loads never answer inside the call: the network's outcome is posted to the ServiceQueue and
// raised as the ad's loaded or failed event in a later drain on the main thread. With
// "ads.enabled" false in the settings every load fails at once (in the next drain).
//
// What the frontend draws, as plain state, and the operations its buttons call:
//   bannerShowing() / visibleBanner()     the strip at the bottom of the screen
//   openInterstitial(), interstitialSecondsShown(), interstitialClosable(), closeInterstitial()
//                                         full screen; the close button works after 2 s
//   videoPlaying(), videoSecondsPlayed(), skipVideo(), watchVideoToEnd()
//                                         full screen for 5 s; at the end the reward event
// Headless runs see the same state (the AdDisplay component shows it to the console).
#include <memory>
#include <vector>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedVideoAd.h"

namespace kb {

class AdsSdk {
 public:
  static constexpr double kInterstitialClosableAfter = 2.0;
  static constexpr double kVideoLength = 5.0;

  static AdsSdk& instance();

  void setNetwork(std::unique_ptr<AdNetwork> network);
  AdNetwork& network() { return *network_; }
  // Back to the house network with no ads alive and a fresh shared video (tests).
  void reset();

  // The shared video; the same object until reset().
  std::shared_ptr<RewardedVideoAd> rewardedVideo() const { return video_; }

  // Ad objects' use: asks the network (unless ads are off) and posts `deliver` with its outcome.
  void load(AdFormat format, const std::string& unitId, const AdRequest& request,
            std::function<void(const AdLoadOutcome&)> deliver);
  void keepBanner(std::shared_ptr<BannerView> banner);
  void dropBanner(const BannerView* banner);
  void openInterstitial(std::shared_ptr<InterstitialAd> ad);

  // Once per frame after the queue's drain: a video that has played its 5 s ends, rewarded.
  void tick();

  // ----- what the frontend draws -----
  bool bannerShowing() const { return visibleBanner() != nullptr; }
  const BannerView* visibleBanner() const;  // the newest showing banner
  std::size_t bannerCount() const { return banners_.size(); }
  const InterstitialAd* openInterstitial() const { return interstitial_.get(); }
  double interstitialSecondsShown() const;
  bool interstitialClosable() const;
  // The close button: false (and nothing happens) before 2 s or with none open.
  bool closeInterstitial();
  bool videoPlaying() const { return video_->playing(); }
  double videoSecondsPlayed() const;
  bool skipVideo();
  bool watchVideoToEnd();

 private:
  AdsSdk();
  std::unique_ptr<AdNetwork> network_;
  std::shared_ptr<RewardedVideoAd> video_;
  std::vector<std::shared_ptr<BannerView>> banners_;
  std::shared_ptr<InterstitialAd> interstitial_;
  double interstitialOpenedAt_ = 0.0;
};

}  // namespace kb
