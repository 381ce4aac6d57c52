#pragma once
// A full-screen ad, one object per request: load it, ask whether it has loaded, show it once.
// A shown interstitial covers the screen (and any scene change beneath it) until the player
// closes it, which the frontend allows 2 s after it opened.
#include <memory>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdRequest.h"

namespace kb {

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
 public:
  static std::shared_ptr<InterstitialAd> create(const std::string& unitId);
  explicit InterstitialAd(std::string unitId) : unitId_(std::move(unitId)) {}

  void loadAd(const AdRequest& request);
  bool isLoaded() const { return loaded_ && !shown_; }
  // Opens the loaded ad; does nothing before it has loaded or once it has been shown.
  void show();

  AdEvent onAdLoaded;
  AdEvent onAdFailedToLoad;
  AdEvent onAdOpening;
  AdEvent onAdClosed;

  const std::string& unitId() const { return unitId_; }
  bool shown() const { return shown_; }
  const std::string& headline() const { return headline_; }

 private:
  std::string unitId_;
  bool loaded_ = false;
  bool shown_ = false;
  std::string headline_;
};

}  // namespace kb
