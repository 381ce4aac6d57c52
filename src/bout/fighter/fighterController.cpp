#include "bout/fighter/fighterController.h"

#include <algorithm>

#include "bout/SceneRefs.h"
#include "bout/referee/GameContollers.h"

namespace kb {

using bout::clearTrigger;
using bout::setTrigger;

Handle<Animator> fighterController::anim;
bool fighterController::back;
bool fighterController::forward;
bool fighterController::RPivot;
bool fighterController::LPivot;
bool fighterController::RMove;
bool fighterController::LMove;
bool fighterController::LBlocking;
bool fighterController::Blocking;
bool fighterController::RBlocking;
bool fighterController::isAttacking;
Handle<fighterController> fighterController::instance;

void fighterController::awake() {
  if (!instance) instance = this;
}

void fighterController::start() {
  anim = gameObject().getComponent<Animator>();
  SetAllMeshColliders(true);
}

bool fighterController::idle() const { return bout::inState(anim, "Idle"); }

void fighterController::drive(bool on, const char* name) {
  if (on) {
    setTrigger(anim, name);
    clearTrigger(anim, "Idle");
  } else {
    setTrigger(anim, "Idle");
    clearTrigger(anim, name);
  }
}

void fighterController::update() {
  if (idle()) {
    if (GameObject* target = EnemyTarget.get()) {
      direction = target->transform().position() - transform().position();
      direction.y = 0.0f;
      // A fixed fraction per frame, as the fighter has always turned, whatever the frame time.
      transform().setRotation(slerp(transform().rotation(), lookRotation(direction, kUp), 0.5f));
    }
  }
  if (idle()) isAttacking = false;
  if (!GameContollers::allowMovement) return;

  if (!isAttacking) {
    drive(back, "back");
    // Walking back already answered for "Idle": releasing forward must not cancel it.
    if (forward) {
      setTrigger(anim, "forward");
      clearTrigger(anim, "Idle");
    } else if (!back) {
      setTrigger(anim, "Idle");
      clearTrigger(anim, "forward");
    }
    drive(LPivot, "leftPivot");
    drive(RPivot, "rightPivot");
    drive(RMove, "right");
    drive(LMove, "left");
  }
  // Guards answer even in the middle of an attack.
  drive(LBlocking, "LBlock");
  drive(Blocking, "block");
  drive(RBlocking, "RBlock");
}

bool fighterController::beginAttack(bool withSound) {
  if (!idle()) return false;
  if (withSound) bout::play(throwpunch);
  isAttacking = true;
  return true;
}

void fighterController::Lpunch() {
  if (!beginAttack(true)) return;
  setTrigger(anim, "jab");
  clearTrigger(anim, "Idle");
}

void fighterController::Rpunch() {
  // The cross leaves "Idle" set: the controller brings the fighter back after it either way.
  if (!beginAttack(true)) return;
  setTrigger(anim, "jabcross");
}

void fighterController::attack(const char* trigger, bool withSound) {
  if (!beginAttack(withSound)) return;
  clearTrigger(anim, "Idle");
  setTrigger(anim, trigger);
}

void fighterController::uppercut() { attack("uppercut", true); }
void fighterController::hook() { attack("hook", true); }
void fighterController::roundKick() { attack("roundKick", true); }
void fighterController::knee() { attack("knee", true); }
void fighterController::Rblock() { attack("RBlock", false); }  // the guard makes no swing sound

void fighterController::setBar(int value) { bout::showHealth(playerHB, value); }

void fighterController::takeBlow(int damage, const char* reaction) {
  // Any state but idle (guarding, attacking, reacting, down) makes the fighter immune.
  if (!idle()) return;
  isAttacking = true;
  bout::play(hit2, 2);
  Health -= damage;
  if (Health < 10) {
    knockedout();
    Health = 100;
    setBar(100);
  }
  setBar(Health);
  clearTrigger(anim, "Idle");
  setTrigger(anim, reaction);
}

void fighterController::react() { takeBlow(4, "Reaction"); }
void fighterController::enemyReactLow() { takeBlow(5, "bodyHit"); }

void fighterController::knockedout() {
  Health = 100;
  setBar(100);
  bout::ask<GameContollers>(&GameContollers::scoreEnemy);
  bout::ask<GameContollers>(&GameContollers::onScreenPoints);
  bout::ask<GameContollers>(&GameContollers::rounds);
  bout::play(hit1);
  bout::play(knockout, 5);
  setTrigger(anim, "knockedout");
  SetAllMeshColliders(false);
}

void fighterController::resetHealth() {
  Health = 100;
  setBar(100);
  invoke("WaitForMe", 8.5);
}

void fighterController::WaitForMe() { SetAllMeshColliders(true); }

void fighterController::DestroyEndGame() {
  bout::hide(BgMusic2);
  bout::hide(BgMusic1);
  bout::hide(BgMusic);
  bout::show(LevelComplete);
}

void fighterController::SetAllMeshColliders(bool state) {
  // Entries 0 and 1, in that order; a scene that gave fewer simply has fewer to switch.
  const std::size_t n = std::min<std::size_t>(M.size(), 2);
  for (std::size_t i = 0; i < n; ++i)
    if (Collider* c = M[i].get()) c->setEnabled(state);
}

}  // namespace kb
