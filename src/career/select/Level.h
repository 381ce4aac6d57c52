#pragma once
// One entry of the level-select list, set in the scene as part of LevelManager's LevelList.
#include <cstdint>
#include <string>

namespace kb {

struct Level {
  std::string LevelText;        // the match number as shown ("1", "2", ...): label, key and scene
  bool IsInteractable = false;  // the entry's button can be pressed
  std::int32_t UnLocked = 0;    // 1: the entry counts as unlocked

  template <class R>
  static void reflect(R& r) {
    r.field("LevelText", &Level::LevelText)
        .field("IsInteractable", &Level::IsInteractable)
        .field("UnLocked", &Level::UnLocked);
  }
};

}  // namespace kb
