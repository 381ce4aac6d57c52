#pragma once
// Makes sure every world lock key exists, so the world-organised level-select screen always
// finds one to test. Existing keys keep their value.
#include <cstdint>

#include "platform/core/Behaviour.h"

namespace kb {

class LockedLevel : public Behaviour {
 public:
  static std::int32_t worlds;  // 1
  static std::int32_t levels;  // 6: levels 2 to 6 of each world have a lock key

  void start() override;
  void LockLevels();

  template <class R>
  static void reflect(R& r) {
    r.staticField("worlds", &LockedLevel::worlds).staticField("levels", &LockedLevel::levels);
    r.op("LockLevels", &LockedLevel::LockLevels);
  }

 private:
  std::int32_t worldIndex = 0;
  std::int32_t levelIndex = 0;
};

}  // namespace kb
