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
  using OpponentBase::MovingNow;
  using OpponentBase::DestroyEndGame;
  using OpponentBase::resetCharacters;

  template <class R>
  static void reflect(R& r) {
    using E = enemyController2;
    reflectFields(r);
    r.op("enemyReact", &E::enemyReact)
        .op("stomachReact", &E::stomachReact)
        .op("enemyKnockOut", &E::enemyKnockOut)
        .op("StartWalking", &E::StartWalking)
        .op("resetHealth", &E::resetHealth)
        .op("FrontTurnAround", &E::FrontTurnAround)
        .op("BackTurnAround", &E::BackTurnAround)
        .op("MovingNow", &E::MovingNow)
        .op("DestroyEndGame", &E::DestroyEndGame);
  }
};

}  // namespace kb
