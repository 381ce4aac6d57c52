/*
 * Builds the entrance scene's name; match 3 gives "enterRing 3", match 0 no number.
 */
#include "career/panels/EntranceTrigger.h"

namespace kb {

std::string entranceSceneName(int match) { return match == 0 ? "enterRing" : "enterRing " + std::to_string(match); }

}  // namespace kb
