#pragma once
// The level result keys: whether a level was finished and the best star count it earned.
// Nothing in the game calls it yet; it is kept ready for a star-rating screen.
#include <cstdint>

namespace kb {

class Data {
 public:
  Data() = delete;
  // The finished flag is overwritten on every call; the star count only ever grows.
  static void SaveData(std::int32_t levelIndex, bool isFinished, std::int32_t starsCount);
};

}  // namespace kb
