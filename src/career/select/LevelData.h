#pragma once
// A level's saved result, kept beside the level-select types for a future results screen.
#include <cstdint>

namespace kb {

struct LevelData {
  std::int32_t levelNumber = 0;
  bool isUnlocked = false;
  std::int32_t starsAwarded = 0;

  template <class R>
  static void reflect(R& r) {
    r.field("levelNumber", &LevelData::levelNumber)
        .field("isUnlocked", &LevelData::isUnlocked)
        .field("starsAwarded", &LevelData::starsAwarded);
  }
};

}  // namespace kb
