#pragma once
// The offline network the game ships with: its ads advertise the game's own modes. A load is
// filled with the probability "ads.fillRate" (default 0.9) after "ads.latencySeconds" (default
// 0.5), both read from the settings at each load. The draws come from a generator of its own, so
// ads never disturb the game's random numbers.
#include <cstdint>
#include <random>

#include "platform/ads/AdNetwork.h"

namespace kb {

class HouseAdNetwork : public AdNetwork {
 public:
  explicit HouseAdNetwork(std::uint32_t seed = 20261223u) : rng_(seed) {}
  AdLoadOutcome load(AdFormat format, const std::string& unitId, const AdRequest& request) override;

 private:
  std::mt19937 rng_;
  std::size_t nextHeadline_ = 0;
};

}  // namespace kb
