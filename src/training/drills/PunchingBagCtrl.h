#pragma once
// The punching-bag drill: the drill's buttons make the player's fighter throw moves, and while
// the fighter stands idle this object keeps turning toward its target on the floor plane.
#include <string>

#include "platform/anim/Animator.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace kb {

class PunchingBagCtrl : public Behaviour {
 public:
  static constexpr float kTurnPerFrame = 0.3f;  // a fraction per frame, not scaled by frame time

  Handle<GameObject> Boxer;        // replaced by every move
  Handle<GameObject> EnemyTarget;  // the spot to face

  void start() override;
  void update() override;
  void makeMove(const std::string& trigger);

  template <class R>
  static void reflect(R& r) {
    r.field("Boxer", &PunchingBagCtrl::Boxer).field("EnemyTarget", &PunchingBagCtrl::EnemyTarget);
    r.op("makeMove", &PunchingBagCtrl::makeMove);
  }

 private:
  Handle<Animator> anim;
  Vec3 direction{0.0f};
};

// The animation controller of a character: on its own object, else on the first of its parts.
Animator* animatorOf(GameObject& character);

}  // namespace kb
