#pragma once
// The third opponent kind: it chooses in every frame, in any animation state and also while down
// (with movement frozen every band is cleared). It steps back when the player comes too close and
// has no wall turns. Its reactions are "headhit" and "stomach", and a body blow that does not knock
// it down only clears "Idle".
#include "bout/opponent/OpponentBase.h"

namespace kb {

class enemyController3 : public OpponentBase<enemyController3> {
 public:
  static Handle<Animator> anim;  // one slot for every opponent of this kind
  static Handle<enemyController3> instance;

  static constexpr opponent::Constants kConstants{
      .animatorField = "anim",
      .animator = &anim,
      .reactions = {"headhit", "headhit", "stomach", nullptr, "knockout"},
      .publishes = opponent::kEveryKind | opponent::kDestroyEndGame,
  };

  void update() override;
};

}  // namespace kb
