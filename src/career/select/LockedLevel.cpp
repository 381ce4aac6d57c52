/*
 * Fills in the missing world lock keys with 0 at start, "level1:2" to "level1:6" at the default
 * counts; the hasKey test keeps a stored 1 from being reset.
 */
#include "career/select/LockedLevel.h"

#include "career/store/ProgressKeys.h"
#include "platform/store/ProgressStore.h"

namespace kb {

std::int32_t LockedLevel::worlds = 1;
std::int32_t LockedLevel::levels = 6;

void LockedLevel::start() { LockLevels(); }

void LockedLevel::LockLevels() {
  for (int w = 1; w <= worlds; ++w) {
    for (int l = 2; l <= levels; ++l) {
      worldIndex = w;
      levelIndex = l;
      const std::string key = keys::worldLock(worldIndex, levelIndex);
      if (!ProgressStore::hasKey(key)) ProgressStore::setInt(key, 0);
    }
  }
}

}  // namespace kb
