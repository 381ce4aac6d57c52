#pragma once
// The one seedable random generator of the game. Draws are deterministic for a seed on every
// platform (no standard-library distributions, whose results differ between implementations).
#include <cstdint>

namespace kb {

class Random {
 public:
  static void seed(std::uint64_t seed);
  // An integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int range(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive].
  static float range(float minInclusive, float maxInclusive);
  // A float in [0, 1].
  static float value();
  static std::uint64_t next();
};

}  // namespace kb
