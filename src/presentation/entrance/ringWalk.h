#pragma once
// Starts a fighter's walk to the ring, and half a minute later its climb into the ring.
#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"

namespace kb {

class ringWalk : public Behaviour {
 public:
  Handle<Animator> anim;
  bool isplaying = false;
  Handle<GameObject> player;

  void start() override {
    if (Animator* a = anim.get()) a->setTrigger("ringWalk");
    startRoutine(enterRing());
  }
  Routine enterRing() {
    co_await wait(30.0);
    if (Animator* a = anim.get()) a->setTrigger("EnterRing");
  }
  // The timed sequence as an operation, so it can be started by name too.
  void enterRingNow() { startRoutine(enterRing()); }

  template <class R>
  static void reflect(R& r) {
    r.field("anim", &ringWalk::anim).field("isplaying", &ringWalk::isplaying).field("player", &ringWalk::player);
    r.op("enterRing", &ringWalk::enterRingNow);
  }
};

}  // namespace kb
