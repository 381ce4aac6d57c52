#include "bout/opponent/enemyController.h"

#include "bout/opponent/OpponentMoves.h"
#include "bout/referee/GameContollers.h"

namespace kb {

using bout::clearTrigger;
using bout::setTrigger;

Handle<Animator> enemyController::anim2;
Handle<enemyController> enemyController::instance;

void enemyController::awake() {
  if (!instance) instance = this;
}

void enemyController::start() {
  m_Rigidbody = gameObject().getComponent<RigidBody>();
  anim2 = gameObject().getComponent<Animator>();
  if (RigidBody* body = m_Rigidbody.get()) body->setConstraints(kStartingFreeze);
}

void enemyController::pin() {
  if (RigidBody* body = m_Rigidbody.get()) body->setConstraints(kPinnedFreeze);
  startRoutine(noConstraints());
}

// The distance is a float; the band limits are double constants, so each test widens the
// distance to double and compares there (a float "2.4" lies just above 2.4).
void enemyController::update() {
  if (!bout::inState(anim2, "Idle") || !GameContollers::allowMovement) return;

  // Walks in again a second after every active frame; nothing pending is ever cancelled.
  invoke("MovingNow", 1.0);

  const float d = opponent::measure(transform(), playerTransform, direction);
  opponent::turnToward(transform(), direction, 0.7f);
  bout::logNumber(d);

  if (d > 3.4) {
    setTrigger(anim2, "forward");
    invoke("StartWalking", 0.1);
  } else {
    clearTrigger(anim2, "forward");
  }

  if (2.4 < d && d < 2.6) {
    setTrigger(anim2, "crosspunch");
    bout::play(throwPunchW);
  } else {
    bout::stop(throwPunchW);
    clearTrigger(anim2, "crosspunch");
  }

  if (1.9 < d && d < 2.3) {
    setTrigger(anim2, "HKick");
    bout::play(throwPunchW);
    Log::write("");
  } else {
    clearTrigger(anim2, "HKick");
    bout::stop(throwPunchW);
  }

  if (2.1 < d && d < 2.3) {
    setTrigger(anim2, "roundKick");
    bout::play(throwPunchW);
    Log::write("Roundhouse");
  } else {
    bout::stop(throwPunchW);
  }

  if (d < 1.4) {
    pin();
    setTrigger(anim2, "roundKick");
  } else {
    clearTrigger(anim2, "roundKick");
  }

  if (d < 2.4) {
    setTrigger(anim2, "hook");
    bout::play(throwPunchW);
    pin();
  } else {
    clearTrigger(anim2, "hook");
    bout::stop(throwPunchW);
  }

  if (d < 0.4)
    setTrigger(anim2, "back");
  else
    clearTrigger(anim2, "back");
}

void enemyController::blow(int damage, const char* first, const char* second) {
  // Every reported blow counts, whatever the opponent is doing, even while it is down.
  bout::play(hit2, 1);
  setTrigger(anim2, first);
  if (opponent::takeDamage(enemyHealth, enemyHB, damage)) {
    enemyKnockOut();
    return;
  }
  clearTrigger(anim2, "Idle");
  setTrigger(anim2, second);
}

void enemyController::enemyReact() { blow(opponent::kHeadDamage, "Reaction", "headHit"); }
void enemyController::stomachReact() { blow(opponent::kBodyDamage, "Stomach", "Stomach"); }

void enemyController::enemyKnockOut() {
  GameContollers::allowMovement = false;
  opponent::fullHealth(enemyHealth, enemyHB);
  setTrigger(anim2, "knockedout");
  bout::play(knockout);
  invoke("StartWalking", 7.0);
  if (GameContollers* referee = GameContollers::instance.get()) referee->scorePlayer();
  if (GameContollers* referee = GameContollers::instance.get()) referee->onScreenPoints();
  if (GameContollers* referee = GameContollers::instance.get()) referee->rounds();
  bout::play(hit1);
  if (GameContollers::playerScore == 2) {
    if (GameContollers* referee = GameContollers::instance.get()) referee->doReset2();
    bout::stop(throwPunchW);
  } else {
    startRoutine(resetCharacters());
  }
}

Routine enemyController::resetCharacters() {
  co_await wait(2.0);
  GameContollers::allowMovement = true;
}

Routine enemyController::noConstraints() {
  co_await wait(3.0);
  if (RigidBody* body = m_Rigidbody.get()) body->setConstraints(kReleasedFreeze);
  Log::write("noConstraints");
}

void enemyController::StartWalking() { setTrigger(anim2, "Idle"); }
void enemyController::MovingNow() { setTrigger(anim2, "forward"); }
void enemyController::WalkBack() { setTrigger(anim2, "back"); }
void enemyController::FrontTurnAround() { setTrigger(anim2, "turn"); }
void enemyController::BackTurnAround() { setTrigger(anim2, "turn"); }
void enemyController::resetHealth() { opponent::fullHealth(enemyHealth, enemyHB); }

void enemyController::DestroyEndGame() {
  opponent::endOfMatchView(BgMusic, BgMusic1, BgMusic2, enemyOff, LevelComplete);
}

}  // namespace kb
