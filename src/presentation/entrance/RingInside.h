#pragma once
// The entrance scenes: the entering fighter starts its walk, and 11 s later the match loads.
// `ringInside` leads to "Match1"; `RingInside` K to "Match" K + 1.
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

namespace kb {

template <int K>
class RingInsideOf : public Behaviour {
 public:
  Handle<Animator> anim;

  void start() override {
    if (Animator* a = anim.get()) a->setTrigger("RingWalk2");
    invoke("StartGame", 11.0);
  }
  void StartGame() { Scenes::load(matchScene()); }
  static std::string matchScene() { return "Match" + std::to_string(K + 1); }

  template <class R>
  static void reflect(R& r) {
    r.field("anim", &RingInsideOf::anim);
    r.op("StartGame", &RingInsideOf::StartGame);
  }
};

using ringInside = RingInsideOf<0>;
using RingInside1 = RingInsideOf<1>;
using RingInside2 = RingInsideOf<2>;
using RingInside3 = RingInsideOf<3>;
using RingInside4 = RingInsideOf<4>;
using RingInside5 = RingInsideOf<5>;
using RingInside6 = RingInsideOf<6>;
using RingInside7 = RingInsideOf<7>;
using RingInside8 = RingInsideOf<8>;
using RingInside9 = RingInsideOf<9>;
using RingInside10 = RingInsideOf<10>;
using RingInside11 = RingInsideOf<11>;
using RingInside12 = RingInsideOf<12>;
using RingInside13 = RingInsideOf<13>;
using RingInside14 = RingInsideOf<14>;
using RingInside15 = RingInsideOf<15>;

}  // namespace kb
