#pragma once
// The advertising SDK of the process: the network the ads come from (see AdNetwork.h for the
// seam), the one shared rewarded video, the banners it keeps until they are destroyed, and what
// is on screen as far as the game can know it.
//
// Ad objects register here when they are created (`enlist`) and ask through here for loads, shows
// and closes; the network's answers come back as AdNetworkListener calls, which set the object's
// state and raise its events. Loads never answer inside the call: the network posts its outcome to
// the ServiceQueue and it is raised in a later drain on the main thread. With "ads.enabled" false
// in the settings every load fails at once (in the next drain), without asking the network.
//
// What the game can know, whatever the network: which banner shows (visibleBanner()), whether a
// full-screen ad covers the screen (openInterstitial(), videoPlaying(), fullScreenAdOpen()). How
// an ad looks, and its close and skip buttons, are the network's: house() is the house network
// that the frontend draws, or nullptr when the network draws its own.
#include <map>
#include <memory>
#include <vector>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedVideoAd.h"

namespace kb {

class HouseAdNetwork;

class AdsSdk : public AdNetworkListener {
 public:
  static AdsSdk& instance();

  void setNetwork(std::unique_ptr<AdNetwork> network);
  AdNetwork& network() { return *network_; }
  HouseAdNetwork* house() const { return house_; }
  // Back to the house network with no ads alive and a fresh shared video (tests).
  void reset();

  // The shared video; the same object until reset().
  std::shared_ptr<RewardedVideoAd> rewardedVideo() const { return video_; }

  // ----- the ad objects' use -----
  void enlist(const std::shared_ptr<Ad>& ad, AdSize size, AdPosition position);
  void load(Ad& ad, const AdRequest& request);
  void show(Ad& ad);
  void hide(Ad& ad);
  void close(Ad& ad);

  // Once per frame after the queue's drain.
  void tick() { network_->tick(); }

  // ----- what is on screen -----
  bool bannerShowing() const { return visibleBanner() != nullptr; }
  const BannerView* visibleBanner() const;  // the newest showing banner
  std::size_t bannerCount() const { return banners_.size(); }
  const InterstitialAd* openInterstitial() const { return interstitial_.get(); }
  bool videoPlaying() const { return video_->playing(); }
  // An interstitial or the video covers the screen.
  bool fullScreenAdOpen() const { return openInterstitial() != nullptr || videoPlaying(); }

  // ----- the network's answers (AdNetworkListener) -----
  void adLoaded(AdId id, const std::string& headline) override;
  void adFailedToLoad(AdId id, const std::string& why) override;
  void adOpened(AdId id) override;
  void adRewarded(AdId id, const std::string& type, double amount) override;
  void adClosed(AdId id) override;

 private:
  AdsSdk();
  std::shared_ptr<Ad> find(AdId id) const;
  void newVideo();

  struct Entry {
    std::weak_ptr<Ad> ad;
    std::shared_ptr<Ad> keep;  // an interstitial is kept alive while it loads
  };
  std::unique_ptr<AdNetwork> network_;
  HouseAdNetwork* house_ = nullptr;
  std::map<AdId, Entry> ads_;
  AdId nextId_ = 1;
  std::shared_ptr<RewardedVideoAd> video_;
  std::vector<std::shared_ptr<BannerView>> banners_;
  std::shared_ptr<InterstitialAd> interstitial_;
};

}  // namespace kb
