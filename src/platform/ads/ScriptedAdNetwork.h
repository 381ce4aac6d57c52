#pragma once
// A network for tests: each load turns out as the test scripted it (filled or failed, after a
// given delay), per ad format, in order; when a format's script runs out its fallback applies.
// Every load is recorded, so a test can count requests.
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

  AdLoadOutcome load(AdFormat format, const std::string& unitId, const AdRequest& request) override;

  const std::vector<Load>& loads() const { return loads_; }
  std::size_t loadCount(AdFormat format) const;

 private:
  std::map<AdFormat, std::deque<AdLoadOutcome>> scripts_;
  AdLoadOutcome fallback_{true, 0.0, "", "Scripted ad"};
  std::vector<Load> loads_;
};

}  // namespace kb
