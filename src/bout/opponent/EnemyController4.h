#pragma once
// The fourth opponent kind: it chooses in every frame, in any animation state and also while down
// (with movement frozen every band is cleared). Its end-of-match operation also sets "win".
#include "bout/opponent/OpponentBase.h"

namespace kb {

class EnemyController4 : public OpponentBase<EnemyController4> {
 public:
  static Handle<Animator> anim;  // one slot for every opponent of this kind
  static Handle<EnemyController4> instance;

  static constexpr opponent::Constants kConstants{
      .animatorField = "anim",
      .animator = &anim,
      .reactions = opponent::kVariantReactions,
      // MovingNow is public, though nothing schedules it; its end operation is DestroyEndGame2.
      .publishes = opponent::kEveryKind | opponent::kWallTurns | opponent::kMovingNow,
  };

  void update() override;
  void DestroyEndGame2();

  template <class R>
  static void reflect(R& r) {
    OpponentBase::reflect(r);
    r.op("DestroyEndGame2", &EnemyController4::DestroyEndGame2);
  }
};

}  // namespace kb
