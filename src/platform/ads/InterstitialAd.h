#pragma once
// A full-screen ad, one object per request: load it, ask whether it has loaded, show it once.
// A shown interstitial covers the screen (and any scene change beneath it) until its network
// closes it (the player's close button; the house network allows it 2 s after it opened).
#include <memory>
#include <string>

#include "platform/ads/Ad.h"
#include "platform/ads/AdRequest.h"

namespace kb {

class InterstitialAd : public Ad {
 public:
  static std::shared_ptr<InterstitialAd> create(const std::string& unitId);
  explicit InterstitialAd(std::string unitId) : Ad(AdFormat::Interstitial, std::move(unitId)) {}

  // The pending load keeps the ad alive: one still loading when its requester has gone is shown
  // when it arrives, if the handler asks for that.
  void loadAd(const AdRequest& request);
  bool isLoaded() const { return loaded_ && !shown_; }
  // Opens the loaded ad; does nothing before it has loaded or once it has been shown.
  void show();

  bool shown() const { return shown_; }

 private:
  bool shown_ = false;
};

}  // namespace kb
