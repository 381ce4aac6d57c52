#pragma once
// The level-select screen organised by worlds: hides the lock cover "LockedLevel" + l of each
// level whose world lock key is 1, opens a level by its name, and goes back to the main menu on
// the back key.
#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"

namespace kb {

class LevelSelectScript : public Behaviour {
 public:
  void start() override;
  void update() override;
  void CheckLockedLevels();
  void Selectlevel(const std::string& worldLevel);

  template <class R>
  static void reflect(R& r) {
    r.op("CheckLockedLevels", &LevelSelectScript::CheckLockedLevels).op("Selectlevel", &LevelSelectScript::Selectlevel);
  }

 private:
  std::int32_t worldIndex = 0;
  std::int32_t levelIndex = 0;
};

}  // namespace kb
