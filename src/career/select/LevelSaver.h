#pragma once
// A placeholder behaviour that scenes may carry; the saving itself is done by Timer and the
// match-complete panels.
#include "platform/core/Behaviour.h"

namespace kb {

class LevelSaver : public Behaviour {};

}  // namespace kb
