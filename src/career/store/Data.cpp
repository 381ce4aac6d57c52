/*
 * Records a level's result; a stored 3 stars survives a later 2, while a first 0 is still written
 * because no key exists yet.
 */
#include "career/store/Data.h"

#include "career/store/ProgressKeys.h"
#include "platform/store/ProgressStore.h"

namespace kb {

void Data::SaveData(std::int32_t levelIndex, bool isFinished, std::int32_t starsCount) {
  ProgressStore::setInt(keys::isFinished(levelIndex), isFinished ? 1 : 0);
  const std::string stars = keys::startsCount(levelIndex);
  if (ProgressStore::hasKey(stars) && ProgressStore::getInt(stars) >= starsCount) return;
  ProgressStore::setInt(stars, starsCount);
}

}  // namespace kb
