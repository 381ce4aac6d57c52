#pragma once
// The second opponent kind: other attacks at other distances. Unlike the first kind it keeps
// choosing in every frame, in any animation state and also while down (with movement frozen every
// band is cleared), and it walks in by itself: each frame asks for "forward" ten seconds later.
#include "bout/opponent/OpponentBase.h"

namespace kb {

class enemyController2 : public OpponentBase<enemyController2> {
 public:
  static Handle<Animator> anim;  // one slot for every opponent of this kind
  static Handle<enemyController2> instance;

  static constexpr opponent::Constants kConstants{
      .animatorField = "anim",
      .animator = &anim,
      .reactions = opponent::kVariantReactions,
      .publishes = opponent::kEveryKind | opponent::kWallTurns | opponent::kMovingNow | opponent::kDestroyEndGame,
  };

  void update() override;
};

}  // namespace kb
