#pragma once
// The computer opponent. In every frame in which the bout allows movement and it stands idle, it
// turns toward the player, measures the horizontal distance and, by fixed distance bands, fires
// the triggers that walk it in, strike or step back. It counts the blows it takes, goes down when
// its health runs out, gives the player a point and fights again two seconds later. The opponent
// draws no random numbers and keeps no timers of its own: it chooses again only when its
// animation is back in "Idle". Of the four kinds only this one pins its body while it strikes and
// swings with a sound.
#include "bout/opponent/OpponentBase.h"
#include "platform/physics/RigidBody.h"

namespace kb {

class enemyController : public OpponentBase<enemyController> {
  friend class OpponentBase<enemyController>;

 public:
  // Freeze sets of the body, always applied whole.
  static constexpr int kStartingFreeze = FreezePositionY;
  static constexpr int kPinnedFreeze = FreezePositionX | FreezePositionY | FreezePositionZ | FreezeRotationX |
                                       FreezeRotationY;
  static constexpr int kReleasedFreeze = FreezePositionY | FreezeRotationY;

 private:
  Handle<RigidBody> m_Rigidbody;

 public:
  static Handle<Animator> anim2;  // one slot for every opponent of this kind
  static Handle<enemyController> instance;
  Handle<AudioSource> throwPunchW;  // the swing of its attacks

  static constexpr const char* kAnimatorField = "anim2";
  static Handle<Animator>& animator() { return anim2; }
  static constexpr const char* kHeadFirst = "Reaction";
  static constexpr const char* kHeadAgain = "headHit";
  static constexpr const char* kBodyFirst = "Stomach";
  static constexpr const char* kBodyAgain = "Stomach";
  static constexpr const char* kKnockdown = "knockedout";
  static constexpr bool kPinsItsBody = true;
  static constexpr bool kSwingSound = true;

  void start() override;
  void update() override;

  using OpponentBase::enemyReact;    // a head blow
  using OpponentBase::stomachReact;  // a body blow
  using OpponentBase::FrontTurnAround;
  using OpponentBase::BackTurnAround;
  void WalkBack();
  using OpponentBase::resetHealth;
  using OpponentBase::DestroyEndGame;
  using OpponentBase::enemyKnockOut;
  using OpponentBase::StartWalking;
  using OpponentBase::MovingNow;
  Routine noConstraints();
  using OpponentBase::resetCharacters;

  template <class R>
  static void reflect(R& r) {
    using E = enemyController;
    reflectFields(r);
    r.op("enemyReact", &E::enemyReact)
        .op("stomachReact", &E::stomachReact)
        .op("FrontTurnAround", &E::FrontTurnAround)
        .op("BackTurnAround", &E::BackTurnAround)
        .op("WalkBack", &E::WalkBack)
        .op("resetHealth", &E::resetHealth)
        .op("DestroyEndGame", &E::DestroyEndGame)
        .op("enemyKnockOut", &E::enemyKnockOut)
        .op("StartWalking", &E::StartWalking)
        .op("MovingNow", &E::MovingNow);
  }

 private:
  void pin();
};

}  // namespace kb
