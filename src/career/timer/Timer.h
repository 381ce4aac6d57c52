#pragma once
// Sits in the career scenes "Level1" to "Level6". When it starts it recognises its scene by the
// whole name, records the match's fixed score, unlocks the next match (up to "Level6") and makes
// sure match 1 is unlocked. Despite the name it keeps no time.
#include <cstdint>

#include "platform/core/Behaviour.h"

namespace kb {

class Timer : public Behaviour {
 public:
  void start() override;
  void checkCurrentLevel();
  void SaveMyGame();

  template <class R>
  static void reflect(R& r) {
    r.readOnly("score", [](const Timer& t) { return t.score; })
        .readOnly("LevelAmount", [](const Timer& t) { return t.LevelAmount; })
        .readOnly("CurrentLevel", [](const Timer& t) { return t.CurrentLevel; });
  }

 private:
  std::int32_t score = 5500;
  std::int32_t LevelAmount = 7;  // scenes "Level1" to "Level6" are recognised
  std::int32_t CurrentLevel = 0;
};

}  // namespace kb
