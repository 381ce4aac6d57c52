#pragma once
// The fourth opponent kind: it chooses in every frame, in any animation state and also while down
// (with movement frozen every band is cleared). Its end-of-match operation also sets "win".
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/ui/Slider.h"

namespace kb {

class EnemyController4 : public Behaviour {
 public:
  Handle<GameObject> playerTransform;  // the player fighter

 private:
  Vec3 direction{0.0f};

 public:
  static Handle<Animator> anim;  // one slot for every opponent of this kind
  int enemyHealth = 100;
  Handle<Slider> enemyHB;
  static Handle<EnemyController4> instance;
  Handle<AudioSource> hit1;
  Handle<AudioSource> hit2;
  Handle<AudioSource> knockout;
  Handle<AudioSource> throwPunch;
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
  void enemyKnockOut();
  void StartWalking();
  void resetHealth();
  void FrontTurnAround();
  void BackTurnAround();
  void MovingNow();  // public, though nothing schedules it
  void DestroyEndGame2();
  Routine resetCharacters();

  template <class R>
  static void reflect(R& r) {
    using E = EnemyController4;
    r.field("playerTransform", &E::playerTransform)
        .field("direction", &E::direction)
        .staticField("anim", &E::anim)
        .field("enemyHealth", &E::enemyHealth)
        .field("enemyHB", &E::enemyHB)
        .staticField("instance", &E::instance)
        .field("hit1", &E::hit1)
        .field("hit2", &E::hit2)
        .field("knockout", &E::knockout)
        .field("throwPunch", &E::throwPunch)
        .field("crossPunch", &E::crossPunch)
        .field("hook", &E::hook)
        .field("BgMusic", &E::BgMusic)
        .field("BgMusic1", &E::BgMusic1)
        .field("BgMusic2", &E::BgMusic2)
        .field("enemyOff", &E::enemyOff)
        .field("LevelComplete", &E::LevelComplete);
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

 private:
  // One band test: its trigger is set when the band holds and movement is allowed, else cleared.
  bool band(const char* trigger, bool holds);
};

}  // namespace kb
