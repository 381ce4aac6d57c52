#include "bout/opponent/enemyController3.h"

#include "bout/opponent/OpponentMoves.h"
#include "bout/referee/GameContollers.h"

namespace kb {

using bout::clearTrigger;
using bout::setTrigger;

Handle<Animator> enemyController3::anim;
Handle<enemyController3> enemyController3::instance;

void enemyController3::awake() {
  if (!instance) instance = this;
}

void enemyController3::start() { anim = gameObject().getComponent<Animator>(); }

bool enemyController3::band(const char* trigger, bool holds) {
  const bool on = holds && GameContollers::allowMovement;
  if (on)
    setTrigger(anim, trigger);
  else
    clearTrigger(anim, trigger);
  return on;
}

// The limits 2.0 and 1.5 are float constants compared in float; the others are double constants
// against the distance widened to double.
void enemyController3::update() {
  const float d = opponent::measure(transform(), playerTransform, direction);
  opponent::turnToward(transform(), direction, 0.3f);
  bout::logNumber(d);

  if (band("forward", d > 3.4)) invoke("StartWalking", 0.1);
  band("crosspunch", 2.0f < d && d < 2.2);
  if (band("HKick", 1.7 < d && d < 1.9)) Log::write("");
  if (band("RKick", 2.2 < d && d < 2.3)) Log::write("Roundhouse");
  band("Knee", d < 2.2);
  band("hook", 1.5f < d && d < 1.6);
  band("back", 0.0f < d && d < 1.5f);
}

void enemyController3::enemyReact() {
  bout::play(hit2, 1);
  setTrigger(anim, "headhit");
  if (opponent::takeDamage(enemyHealth, enemyHB, opponent::kHeadDamage)) {
    enemyKnockOut();
    return;
  }
  clearTrigger(anim, "Idle");
  setTrigger(anim, "headhit");
}

void enemyController3::stomachReact() {
  bout::play(hit2, 1);
  setTrigger(anim, "stomach");
  if (opponent::takeDamage(enemyHealth, enemyHB, opponent::kBodyDamage)) {
    enemyKnockOut();
    return;
  }
  // This kind's body blow only leaves its reaction: "Idle" is cleared and nothing else is set.
  clearTrigger(anim, "Idle");
}

void enemyController3::enemyKnockOut() {
  GameContollers::allowMovement = false;
  opponent::fullHealth(enemyHealth, enemyHB);
  setTrigger(anim, "knockout");
  bout::play(knockout);
  invoke("StartWalking", 7.0);
  if (GameContollers* referee = GameContollers::instance.get()) referee->scorePlayer();
  if (GameContollers* referee = GameContollers::instance.get()) referee->onScreenPoints();
  if (GameContollers* referee = GameContollers::instance.get()) referee->rounds();
  bout::play(hit1);
  if (GameContollers::playerScore == 2) {
    if (GameContollers* referee = GameContollers::instance.get()) referee->doReset2();
  } else {
    startRoutine(resetCharacters());
  }
}

Routine enemyController3::resetCharacters() {
  co_await wait(2.0);
  GameContollers::allowMovement = true;
}

void enemyController3::StartWalking() { setTrigger(anim, "Idle"); }
void enemyController3::resetHealth() { opponent::fullHealth(enemyHealth, enemyHB); }

void enemyController3::DestroyEndGame() {
  opponent::endOfMatchView(BgMusic, BgMusic1, BgMusic2, enemyOff, LevelComplete);
}

}  // namespace kb
