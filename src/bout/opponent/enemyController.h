#pragma once
// The computer opponent. In every frame in which the bout allows movement and it stands idle, it
// turns toward the player, measures the horizontal distance and, by fixed distance bands, fires
// the triggers that walk it in, strike or step back. It counts the blows it takes, goes down when
// its health runs out, gives the player a point and fights again two seconds later. The opponent
// draws no random numbers and keeps no timers of its own: it chooses again only when its
// animation is back in "Idle".
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Slider.h"

namespace kb {

class enemyController : public Behaviour {
 public:
  // Freeze sets of the body, always applied whole.
  static constexpr int kStartingFreeze = FreezePositionY;
  static constexpr int kPinnedFreeze = FreezePositionX | FreezePositionY | FreezePositionZ | FreezeRotationX |
                                       FreezeRotationY;
  static constexpr int kReleasedFreeze = FreezePositionY | FreezeRotationY;

  Handle<GameObject> playerTransform;  // the player fighter

 private:
  Vec3 direction{0.0f};
  Handle<RigidBody> m_Rigidbody;

 public:
  static Handle<Animator> anim2;  // one slot for every opponent of this kind
  int enemyHealth = 100;
  Handle<Slider> enemyHB;
  static Handle<enemyController> instance;
  Handle<AudioSource> hit1;
  Handle<AudioSource> hit2;
  Handle<AudioSource> knockout;
  Handle<AudioSource> throwPunch;
  Handle<AudioSource> throwPunchW;  // the swing of its attacks
  Handle<AudioSource> crossPunch;
  Handle<AudioSource> hook;
  Handle<GameObject> BgMusic;
  Handle<GameObject> BgMusic1;
  Handle<GameObject> BgMusic2;
  Handle<GameObject> enemyOff;
  Handle<GameObject> LevelComplete;

  void awake() override;
  void start() override;
  void update() override;

  void enemyReact();    // a head blow
  void stomachReact();  // a body blow
  void FrontTurnAround();
  void BackTurnAround();
  void WalkBack();
  void resetHealth();
  void DestroyEndGame();
  void enemyKnockOut();
  void StartWalking();
  void MovingNow();
  Routine noConstraints();
  Routine resetCharacters();

  template <class R>
  static void reflect(R& r) {
    using E = enemyController;
    r.field("playerTransform", &E::playerTransform)
        .field("direction", &E::direction)
        .field("m_Rigidbody", &E::m_Rigidbody)
        .staticField("anim2", &E::anim2)
        .field("enemyHealth", &E::enemyHealth)
        .field("enemyHB", &E::enemyHB)
        .staticField("instance", &E::instance)
        .field("hit1", &E::hit1)
        .field("hit2", &E::hit2)
        .field("knockout", &E::knockout)
        .field("throwPunch", &E::throwPunch)
        .field("throwPunchW", &E::throwPunchW)
        .field("crossPunch", &E::crossPunch)
        .field("hook", &E::hook)
        .field("BgMusic", &E::BgMusic)
        .field("BgMusic1", &E::BgMusic1)
        .field("BgMusic2", &E::BgMusic2)
        .field("enemyOff", &E::enemyOff)
        .field("LevelComplete", &E::LevelComplete);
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
  void blow(int damage, const char* first, const char* second);
};

}  // namespace kb
