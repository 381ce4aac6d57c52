#include "platform/ads/HouseAdNetwork.h"

#include <algorithm>
#include <array>

#include "platform/app/Settings.h"

namespace kb {

const char* formatName(AdFormat f) {
  switch (f) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::RewardedVideo: return "rewarded";
  }
  return "?";
}

namespace {
constexpr std::array<const char*, 4> kHeadlines = {
    "Career: sixteen matches to the title belt",
    "Training: thirty seconds to beat your best score",
    "Knock them down twice and the bout is yours",
    "Pop-up targets, punching bag, barbell: train every move",
};
}  // namespace

AdLoadOutcome HouseAdNetwork::load(AdFormat, const std::string& unitId, const AdRequest&) {
  AdLoadOutcome out;
  out.delaySeconds = std::max(0.0, Settings::number("ads.latencySeconds", 0.5));
  if (unitId.empty()) {
    out.error = "no ad unit id";
    return out;
  }
  const double fill = std::clamp(Settings::number("ads.fillRate", 0.9), 0.0, 1.0);
  std::uniform_real_distribution<double> draw(0.0, 1.0);
  out.filled = draw(rng_) < fill;
  if (!out.filled) {
    out.error = "no fill";
    return out;
  }
  out.headline = kHeadlines[nextHeadline_++ % kHeadlines.size()];
  return out;
}

}  // namespace kb
