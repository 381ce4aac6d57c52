#include "career/timer/Timer.h"

#include <string>

#include "career/store/ProgressKeys.h"
#include "platform/core/Engine.h"
#include "platform/store/ProgressStore.h"

namespace kb {

void Timer::start() {
  checkCurrentLevel();
  ProgressStore::setInt(keys::level(1), 1);
}

void Timer::checkCurrentLevel() {
  // The whole name must match, letter case included: "Level10" or "Level3 " match nothing.
  const std::string& scene = Engine::current().lastLoadedScene();
  for (int i = 1; i < LevelAmount; ++i) {
    if (scene == keys::level(i)) {
      CurrentLevel = i;
      SaveMyGame();
    }
  }
}

void Timer::SaveMyGame() {
  const int c = CurrentLevel;
  if (c + 1 < LevelAmount) ProgressStore::setInt(keys::level(c + 1), 1);
  ProgressStore::setInt(keys::levelScore(c), score);
}

}  // namespace kb
