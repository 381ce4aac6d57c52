#pragma once
// The fourth opponent kind: it chooses in every frame, in any animation state and also while down
// (with movement frozen every band is cleared). Its end-of-match operation also sets "win".
#include "bout/opponent/OpponentBase.h"

namespace kb {

class EnemyController4 : public OpponentBase<EnemyController4> {
 public:
  static Handle<Animator> anim;  // one slot for every opponent of this kind
  static Handle<EnemyController4> instance;

  static constexpr const char* kAnimatorField = "anim";
  static Handle<Animator>& animator() { return anim; }
  static constexpr const char* kHeadFirst = "headHit";
  static constexpr const char* kHeadAgain = "headHit";
  static constexpr const char* kBodyFirst = "Stomach";
  static constexpr const char* kBodyAgain = "Stomach";
  static constexpr const char* kKnockdown = "knockout";

  void update() override;

  using OpponentBase::enemyReact;    // a head blow
  using OpponentBase::stomachReact;  // a body blow
  using OpponentBase::enemyKnockOut;
  using OpponentBase::StartWalking;
  using OpponentBase::resetHealth;
  using OpponentBase::FrontTurnAround;
  using OpponentBase::BackTurnAround;
  using OpponentBase::MovingNow;  // public, though nothing schedules it
  using OpponentBase::resetCharacters;
  void DestroyEndGame2();

  template <class R>
  static void reflect(R& r) {
    using E = EnemyController4;
    reflectFields(r);
    r.op("enemyReact", &E::enemyReact)
        .op("stomachReact", &E::stomachReact)
        .op("enemyKnockOut", &E::enemyKnockOut)
        .op("StartWalking", &E::StartWalking)
        .op("resetHealth", &E::resetHealth)
        .op("FrontTurnAround", &E::FrontTurnAround)
        .op("BackTurnAround", &E::BackTurnAround)
        .op("MovingNow", &E::MovingNow)
        .op("DestroyEndGame2", &E::DestroyEndGame2);
  }
};

}  // namespace kb
