/*
 * Holds the shared handle to one lock cover; later covers leave a filled handle alone.
 */
#include "career/panels/LevelLock.h"

namespace kb {

Handle<LevelLock> LevelLock::Instance;

void LevelLock::awake() {
  if (!Instance) Instance = this;
}

void LevelLock::active() { gameObject().setActive(false); }

}  // namespace kb
