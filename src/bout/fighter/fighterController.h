#pragma once
// The player's fighter. It faces the opponent, turns the held controls into animation triggers
// every frame, throws the attack of a tapped button, takes the blows its hit zone reports, keeps
// the player's health bar and reports the player's knockdowns to the referee. The code never
// moves the fighter: every step, turn of the body and fall comes from the animations.
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Slider.h"

namespace kb {

class fighterController : public Behaviour {
 public:
  Handle<GameObject> EnemyTarget;  // the opponent the fighter faces
  // The fighter's own animation controller, taken from its object at start.
  static Handle<Animator> anim;
  // The bout input flags: the nine hold controls write one each, the fighter writes
  // `isAttacking`. They belong to the process and outlive every scene.
  static bool back;
  static bool forward;
  static bool RPivot;
  static bool LPivot;
  static bool RMove;
  static bool LMove;
  static bool LBlocking;
  static bool Blocking;
  static bool RBlocking;
  static bool isAttacking;
  Handle<AudioSource> hit2;        // taking a blow
  Handle<AudioSource> hit1;        // first sound of a knockdown
  Handle<AudioSource> throwpunch;  // throwing an attack
  Handle<AudioSource> knockout;    // second sound of a knockdown

 private:
  Vec3 direction{0.0f};  // last horizontal vector from the fighter to the opponent

 public:
  int Health = 100;
  Handle<Slider> playerHB;
  static Handle<fighterController> instance;
  // The two colliders switched off while the player is down.
  std::vector<Handle<Collider>> M;
  Handle<GameObject> BgMusic;
  Handle<GameObject> BgMusic1;
  Handle<GameObject> BgMusic2;
  Handle<GameObject> LevelComplete;  // the match-complete panel

  void awake() override;
  void start() override;
  void update() override;

  // Attack buttons: each starts its attack only from the idle state.
  void Lpunch();
  void Rpunch();
  void uppercut();
  void hook();
  void roundKick();
  void knee();
  void Rblock();

  void react();          // a blow to head or body: 4 damage
  void enemyReactLow();  // a low kick: 5 damage
  void knockedout();
  void resetHealth();
  void WaitForMe();
  void DestroyEndGame();
  void SetAllMeshColliders(bool state);

  // The fighter is idle when its controller's current state is "Idle".
  bool idle() const;

  template <class R>
  static void reflect(R& r) {
    using F = fighterController;
    r.field("EnemyTarget", &F::EnemyTarget)
        .staticField("anim", &F::anim)
        .staticField("back", &F::back)
        .staticField("forward", &F::forward)
        .staticField("RPivot", &F::RPivot)
        .staticField("LPivot", &F::LPivot)
        .staticField("RMove", &F::RMove)
        .staticField("LMove", &F::LMove)
        .staticField("LBlocking", &F::LBlocking)
        .staticField("Blocking", &F::Blocking)
        .staticField("RBlocking", &F::RBlocking)
        .staticField("isAttacking", &F::isAttacking)
        .field("hit2", &F::hit2)
        .field("hit1", &F::hit1)
        .field("throwpunch", &F::throwpunch)
        .field("knockout", &F::knockout)
        .field("direction", &F::direction)
        .field("Health", &F::Health)
        .field("playerHB", &F::playerHB)
        .staticField("instance", &F::instance)
        .field("M", &F::M)
        .field("BgMusic", &F::BgMusic)
        .field("BgMusic1", &F::BgMusic1)
        .field("BgMusic2", &F::BgMusic2)
        .field("LevelComplete", &F::LevelComplete);
    r.op("Lpunch", &F::Lpunch)
        .op("Rpunch", &F::Rpunch)
        .op("uppercut", &F::uppercut)
        .op("hook", &F::hook)
        .op("roundKick", &F::roundKick)
        .op("knee", &F::knee)
        .op("Rblock", &F::Rblock)
        .op("react", &F::react)
        .op("enemyReactLow", &F::enemyReactLow)
        .op("knockedout", &F::knockedout)
        .op("resetHealth", &F::resetHealth)
        .op("WaitForMe", &F::WaitForMe)
        .op("DestroyEndGame", &F::DestroyEndGame)
        .op("SetAllMeshColliders", &F::SetAllMeshColliders);
  }

 private:
  // Trigger `name` follows flag `on`: set it and clear "Idle", or set "Idle" and clear it.
  void drive(bool on, const char* name);
  // Starts an attack from the idle state: optional swing sound, busy flag; false when refused.
  bool beginAttack(bool withSound);
  // The usual attack: begun as above, then "Idle" cleared and `trigger` set.
  void attack(const char* trigger, bool withSound);
  void takeBlow(int damage, const char* reaction);
  void setBar(int value);
};

}  // namespace kb
