#include "career/select/LevelSelectScript.h"

#include "career/select/LockedLevel.h"
#include "career/store/ProgressKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/store/ProgressStore.h"

namespace kb {

void LevelSelectScript::start() {
  for (int world = 1; world <= LockedLevel::worlds; ++world) {
    worldIndex = world;
    CheckLockedLevels();
  }
}

void LevelSelectScript::update() {
  // keyDown is true only on the frame the key goes down, so holding it loads the menu once.
  if (Input::keyDown("Escape")) Scenes::load("MainMenu");
}

void LevelSelectScript::CheckLockedLevels() {
  for (int l = 2; l <= LockedLevel::levels; ++l) {
    levelIndex = l;
    if (ProgressStore::getInt(keys::worldLock(worldIndex, levelIndex)) != 1) continue;
    // The cover is named by its level number only, whatever the world.
    if (GameObject* cover = gameObject().scene()->find("LockedLevel" + std::to_string(levelIndex))) {
      cover->setActive(false);
      Log::write("Unlocked");
    }
  }
}

void LevelSelectScript::Selectlevel(const std::string& worldLevel) { Scenes::load("Level" + worldLevel); }

}  // namespace kb
