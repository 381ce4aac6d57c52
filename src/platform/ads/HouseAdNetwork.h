#pragma once
// The offline network the game ships with: its ads advertise the game's own modes, and it is the
// one network the frontend draws (screen()), with the buttons the player presses on its ads.
//
// A load is filled with the probability "ads.fillRate" (default 0.9) after "ads.latencySeconds"
// (default 0.5), both read from the settings at each load; the draws come from a generator of its
// own, so ads never disturb the game's random numbers. A shown interstitial can be closed 2 s
// after it opened; the video plays for 5 s and then raises its reward, or is skipped without one,
// by the same rule as the interstitial's close (2 s after it opened).
// Its clock is the service queue's (unscaled seconds), so an ad's seconds pass while the game's
// clock is held beneath it.
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "platform/ads/AdNetwork.h"

namespace kb {

class HouseAdNetwork : public AdNetwork {
 public:
  static constexpr double kInterstitialClosableAfter = 2.0;
  static constexpr double kVideoLength = 5.0;

  explicit HouseAdNetwork(std::uint32_t seed = 20261223u) : rng_(seed) {}

  void create(AdId id, AdFormat format, AdSize size, AdPosition position) override;
  void load(AdId id, const std::string& unitId, const AdRequest& request) override;
  void show(AdId id) override;
  void hide(AdId id) override;
  void close(AdId id) override;
  void tick() override;

  // How one load turns out (filled or not, after how long, advertising what).
  struct Outcome {
    bool filled = false;
    double delaySeconds = 0.0;
    std::string error;
    std::string headline;
  };
  Outcome decide(const std::string& unitId);

  // ----- what the frontend draws, and the buttons on it -----
  struct Shown {
    AdSize size = AdSize::Smart;
    AdPosition position = AdPosition::Bottom;
    std::string headline;
  };
  struct Screen {
    const Shown* banner = nullptr;        // the strip of the newest showing banner
    const Shown* interstitial = nullptr;  // full screen
    double interstitialSeconds = 0.0;     // since it opened
    bool closable = false;                // its close button works
    const Shown* video = nullptr;         // full screen
    double videoSeconds = 0.0;            // played so far
    bool skippable = false;               // its skip button works (as the interstitial's close)
  };
  Screen screen() const;
  // The close button: false (and nothing happens) before 2 s or with no interstitial open.
  bool pressClose();
  // The video's skip button (no reward; false before 2 s) and its end (the reward, for the console).
  bool pressSkip();
  bool watchToEnd();

 private:
  struct Slot {
    AdFormat format = AdFormat::Banner;
    Shown look;
    bool loaded = false;
    bool shown = false;
  };
  void endVideo(bool watched);
  void post(double delay, std::function<void(AdNetworkListener&)> event);

  std::mt19937 rng_;
  std::size_t nextHeadline_ = 0;
  std::map<AdId, Slot> slots_;
  AdId interstitial_ = 0;  // the open one (0: none)
  double interstitialOpenedAt_ = 0.0;
  AdId video_ = 0;  // the playing one
  double videoStartedAt_ = 0.0;
};

}  // namespace kb
