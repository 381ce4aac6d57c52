#pragma once
// The seam between the game's ads and whatever network serves them. The SDK (AdsSdk) gives every
// ad object an id and drives its network through five calls; the network answers with events.
// An adapter for a real network implements exactly this:
//
//   create(id, format, size, position)  a new ad object of the network (a banner view, an
//                                       interstitial, the one rewarded video)
//   load(id, unitId, request)           ask for an ad; later adLoaded or adFailedToLoad
//   show(id)                            put a loaded ad on screen (a banner in its strip, an
//                                       interstitial or video full screen); then adOpened
//   hide(id)                            take a banner off screen, keeping it
//   close(id)                           a banner destroyed for good; a full-screen ad taken down
//
// and raises, through the listener the SDK gives it, adLoaded, adFailedToLoad, adOpened,
// adRewarded (a video watched to its end) and adClosed (the player closed a full-screen ad, or it
// ended). Events must reach the listener on the main thread and never inside the call that caused
// them: an adapter whose SDK calls back on its own thread hands each event to ServiceQueue::post
// (which may be called from any thread), and the engine delivers it in a later frame. A network
// that draws its ads itself (every real one) needs nothing from the frontend; the house network is
// the one the frontend draws (HouseAdNetwork::screen()).
//
// Two networks exist: HouseAdNetwork, offline, which the game ships with, and ScriptedAdNetwork,
// for tests, which draws nothing and does what the test scripts.
#include <cstdint>
#include <string>

#include "platform/ads/AdRequest.h"

namespace kb {

enum class AdFormat { Banner, Interstitial, RewardedVideo };
const char* formatName(AdFormat f);
enum class AdSize { Smart, Standard };
enum class AdPosition { Top, Bottom };

using AdId = std::uint64_t;

class AdNetworkListener {
 public:
  virtual ~AdNetworkListener() = default;
  virtual void adLoaded(AdId id, const std::string& headline) = 0;
  virtual void adFailedToLoad(AdId id, const std::string& why) = 0;
  virtual void adOpened(AdId id) = 0;
  virtual void adRewarded(AdId id, const std::string& type, double amount) = 0;
  virtual void adClosed(AdId id) = 0;
};

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;

  virtual void create(AdId id, AdFormat format, AdSize size, AdPosition position) = 0;
  virtual void load(AdId id, const std::string& unitId, const AdRequest& request) = 0;
  virtual void show(AdId id) = 0;
  virtual void hide(AdId id) = 0;
  virtual void close(AdId id) = 0;
  // Once per frame after the events were delivered (a house video that has played its length ends).
  virtual void tick() {}

  void setListener(AdNetworkListener* listener) { listener_ = listener; }

 protected:
  AdNetworkListener* listener() const { return listener_; }

 private:
  AdNetworkListener* listener_ = nullptr;
};

}  // namespace kb
