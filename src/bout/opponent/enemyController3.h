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

  static constexpr const char* kAnimatorField = "anim";
  static Handle<Animator>& animator() { return anim; }
  static constexpr const char* kHeadFirst = "headhit";
  static constexpr const char* kHeadAgain = "headhit";
  static constexpr const char* kBodyFirst = "stomach";
  static constexpr const char* kBodyAgain = nullptr;
  static constexpr const char* kKnockdown = "knockout";

  void update() override;

  using OpponentBase::enemyReact;    // a head blow
  using OpponentBase::stomachReact;  // a body blow
  using OpponentBase::enemyKnockOut;
  using OpponentBase::StartWalking;
  using OpponentBase::resetHealth;
  using OpponentBase::DestroyEndGame;
  using OpponentBase::resetCharacters;

  template <class R>
  static void reflect(R& r) {
    using E = enemyController3;
    reflectFields(r);
    r.op("enemyReact", &E::enemyReact)
        .op("stomachReact", &E::stomachReact)
        .op("enemyKnockOut", &E::enemyKnockOut)
        .op("StartWalking", &E::StartWalking)
        .op("resetHealth", &E::resetHealth)
        .op("DestroyEndGame", &E::DestroyEndGame);
  }
};

}  // namespace kb
