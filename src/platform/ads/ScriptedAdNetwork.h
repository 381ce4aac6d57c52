#pragma once
// A network for tests, and the proof that the game needs nothing of a network but the AdNetwork
// calls: it draws nothing, each load turns out as the test scripted it (filled or failed, after a
// given delay), per ad format, in order (when a format's script runs out its fallback applies), a
// shown full-screen ad stays open until the test closes it or ends the video, and every call is
// recorded.
#include <deque>
#include <map>
#include <vector>

#include "platform/ads/AdNetwork.h"

namespace kb {

class ScriptedAdNetwork : public AdNetwork {
 public:
  struct Load {
    AdFormat format;
    std::string unitId;
    double at;  // service clock
  };

  // The next loads of `format`, in order.
  void script(AdFormat format, bool filled, double delaySeconds = 0.0);
  // What every load gets once its format's script is used up (default: filled at once).
  void fallback(bool filled, double delaySeconds = 0.0);

  void create(AdId id, AdFormat format, AdSize size, AdPosition position) override;
  void load(AdId id, const std::string& unitId, const AdRequest& request) override;
  void show(AdId id) override;
  void hide(AdId) override {}
  void close(AdId id) override;

  // The player's side of a full-screen ad: the open interstitial closed, the video ended.
  bool closeInterstitial();
  bool endVideo(bool watched);

  const std::vector<Load>& loads() const { return loads_; }
  std::size_t loadCount(AdFormat format) const;
  std::size_t showCount(AdFormat format) const;

 private:
  struct Outcome {
    bool filled;
    double delay;
  };
  std::map<AdFormat, std::deque<Outcome>> scripts_;
  Outcome fallback_{true, 0.0};
  std::map<AdId, AdFormat> formats_;
  std::vector<Load> loads_;
  std::vector<AdFormat> shows_;
  AdId interstitial_ = 0, video_ = 0;
};

}  // namespace kb
