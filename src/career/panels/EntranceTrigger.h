#pragma once
// The trigger volume at the end of a career scene: whatever enters it opens the ring-entrance
// scene of its match. Member 0 opens "enterRing", member n opens "enterRing n" (one space).
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace kb {

std::string entranceSceneName(int match);

template <int N>
class EntranceTrigger : public Behaviour {
 public:
  static_assert(N >= 0 && N <= 15);

  void onTriggerEnter(Collider& /*other*/) override {
    // Any collider counts, not only the player's: the volume sits where only the fighter walks.
    Log::write("istrigger");
    Scenes::load(entranceSceneName(N));
  }
};

// The class names are irregular in letter case, as the career scenes name them.
using ontrigger = EntranceTrigger<0>;
using Ontrigger1 = EntranceTrigger<1>;
using ontrigger2 = EntranceTrigger<2>;
using ontrigger3 = EntranceTrigger<3>;
using Ontrigger4 = EntranceTrigger<4>;
using Ontrigger5 = EntranceTrigger<5>;
using Ontrigger6 = EntranceTrigger<6>;
using Ontrigger7 = EntranceTrigger<7>;
using ontrigger8 = EntranceTrigger<8>;
using Ontrigger9 = EntranceTrigger<9>;
using Ontrigger10 = EntranceTrigger<10>;
using Ontrigger11 = EntranceTrigger<11>;
using Ontrigger12 = EntranceTrigger<12>;
using Ontrigger13 = EntranceTrigger<13>;
using Ontrigger14 = EntranceTrigger<14>;
using Ontrigger15 = EntranceTrigger<15>;

}  // namespace kb
