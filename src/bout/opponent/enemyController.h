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

  static constexpr opponent::Constants kConstants{
      .animatorField = "anim2",
      .animator = &anim2,
      .reactions = {"Reaction", "headHit", "Stomach", "Stomach", "knockedout"},
      .publishes = opponent::kEveryKind | opponent::kWallTurns | opponent::kMovingNow | opponent::kDestroyEndGame,
      .pinsItsBody = true,
      .swingSound = true,
  };

  void start() override;
  void update() override;

  void WalkBack();
  Routine noConstraints();

  template <class R>
  static void reflect(R& r) {
    OpponentBase::reflect(r);
    r.op("WalkBack", &enemyController::WalkBack);
  }

 private:
  void pin();
};

}  // namespace kb
