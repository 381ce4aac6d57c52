#include "bout/opponent/EnemyController4.h"

#include "bout/opponent/OpponentMoves.h"
#include "bout/referee/GameContollers.h"

namespace kb {

using bout::clearTrigger;
using bout::setTrigger;

Handle<Animator> EnemyController4::anim;
Handle<EnemyController4> EnemyController4::instance;

void EnemyController4::awake() {
  if (!instance) instance = this;
}

void EnemyController4::start() { anim = gameObject().getComponent<Animator>(); }

bool EnemyController4::band(const char* trigger, bool holds) {
  const bool on = holds && GameContollers::allowMovement;
  if (on)
    setTrigger(anim, trigger);
  else
    clearTrigger(anim, trigger);
  return on;
}

// The limits 2.0 and 1.5 are float constants compared in float; the others are double constants
// against the distance widened to double.
void EnemyController4::update() {
  const float d = opponent::measure(transform(), playerTransform, direction);
  opponent::turnToward(transform(), direction, 0.3f);
  bout::logNumber(d);

  if (band("forward", d > 3.4)) invoke("StartWalking", 0.1);
  band("crosspunch", 2.0f < d && d < 2.2);
  if (band("Rkick", 1.5f < d && d < 1.6)) Log::write("");
  if (band("HKick", 2.2 < d && d < 2.9)) Log::write("roundHouse");
  band("Knee", d < 2.2);
  band("hook", d < 1.5f);
  band("back", false);
}

void EnemyController4::enemyReact() {
  bout::play(hit2, 1);
  setTrigger(anim, "headHit");
  if (opponent::takeDamage(enemyHealth, enemyHB, opponent::kHeadDamage)) {
    enemyKnockOut();
    return;
  }
  clearTrigger(anim, "Idle");
  setTrigger(anim, "headHit");
}

void EnemyController4::stomachReact() {
  bout::play(hit2, 1);
  setTrigger(anim, "Stomach");
  if (opponent::takeDamage(enemyHealth, enemyHB, opponent::kBodyDamage)) {
    enemyKnockOut();
    return;
  }
  clearTrigger(anim, "Idle");
  setTrigger(anim, "Stomach");
}

void EnemyController4::enemyKnockOut() {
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

Routine EnemyController4::resetCharacters() {
  co_await wait(2.0);
  GameContollers::allowMovement = true;
}

void EnemyController4::StartWalking() { setTrigger(anim, "Idle"); }
void EnemyController4::resetHealth() { opponent::fullHealth(enemyHealth, enemyHB); }
void EnemyController4::FrontTurnAround() { setTrigger(anim, "turn"); }
void EnemyController4::BackTurnAround() { setTrigger(anim, "turn"); }
void EnemyController4::MovingNow() { setTrigger(anim, "forward"); }

void EnemyController4::DestroyEndGame2() {
  Log::write("WEAREWORKING");
  setTrigger(anim, "win");
  opponent::endOfMatchView(BgMusic, BgMusic1, BgMusic2, enemyOff, LevelComplete);
}

}  // namespace kb
