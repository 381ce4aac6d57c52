/*
 * Keeps the score of a bout and runs what follows a knockdown: point markers, replay, health
 * resets and the won or lost ending. A knockdown of the opponent calls scorePlayer, onScreenPoints
 * and rounds in that order; scoring must come first because it sets the lateKnockdown_ flag that
 * the other two obey. Later steps are reached through timed calls by name and through routines
 * that start one another.
 */
#include "bout/referee/GameContollers.h"

#include "bout/SceneRefs.h"
#include "bout/fighter/fighterController.h"
#include "bout/opponent/EnemyController4.h"
#include "bout/opponent/enemyController.h"
#include "bout/opponent/enemyController2.h"
#include "bout/opponent/enemyController3.h"
#include "bout/markers/HitFeedback.h"
#include "bout/referee/ReplayRequests.h"
#include "platform/core/Engine.h"

namespace kb {

using bout::ask;
using bout::hide;
using bout::show;

Handle<GameContollers> GameContollers::instance;
bool GameContollers::allowMovement = true;
int GameContollers::playerScore = 0;
int GameContollers::round = 0;

void GameContollers::awake() {
  // The first live instance keeps the claim; a later one does not replace it.
  if (!instance) instance = this;
}

void GameContollers::start() { hidePlayManagers(); }

void GameContollers::hidePlayManagers() {
  hide(PlayManager);
  hide(PlayManager2);
  hide(PlayManager3);
}

void GameContollers::showPoint(std::size_t i) {
  // A scene that gave fewer than four markers shows the ones it has.
  if (i < points.size()) show(points[i]);
}

void GameContollers::hidePoints() {
  for (std::size_t i = 0; i < 4 && i < points.size(); ++i) hide(points[i]);
}

void GameContollers::onDestroy() {
  // These statics outlive the object, so without this the next bout would begin with the old
  // score, round and held controls.
  allowMovement = true;
  playerScore = 0;
  round = 0;
  for (bool* held : {&fighterController::back, &fighterController::forward, &fighterController::RPivot,
                     &fighterController::LPivot, &fighterController::RMove, &fighterController::LMove,
                     &fighterController::LBlocking, &fighterController::Blocking, &fighterController::RBlocking,
                     &fighterController::isAttacking})
    *held = false;
}

bool GameContollers::afterTheDecision(int& score) {
  // Taken before decided_ can change, so the deciding knockdown itself still shows its point and
  // round. At score 1 the call raises it to 2 and sets decided_; the next knockdown is late and
  // scores nothing for either side.
  lateKnockdown_ = decided_;
  if (decided_) return true;
  score += 1;
  if (score >= 2) {
    decided_ = true;
    // Kept for restartGame2, which starts the won bout's replay from this moment.
    if (Engine* e = Engine::currentOrNull()) decidedAt_ = e->time().time;
  }
  HitFeedback::knockdown(decided_);
  return false;
}

void GameContollers::scorePlayer() { afterTheDecision(playerScore); }
void GameContollers::scoreEnemy() { afterTheDecision(enemyScore); }

void GameContollers::onScreenPoints() {
  if (lateKnockdown_) return;
  // Markers 0 and 1 belong to the player, 2 and 3 to the opponent. The totals are tested, not who
  // just scored, so at 1-1 both marker 0 and marker 2 are shown.
  if (playerScore == 1)
    showPoint(0);
  else if (playerScore == 2)
    showPoint(1);

  if (enemyScore == 2) {
    // The opponent's second point loses the match: the first call comes at 3.9 seconds, the three
    // panels together a second later.
    invoke("losePlayerCtrl", 3.9);
    invoke("EnemyPanel3", 4.9);
    invoke("EnemyPanel", 4.9);
    invoke("EnemyPanel2", 4.9);
    showPoint(3);
  } else if (enemyScore == 1) {
    showPoint(2);
  }
}

void GameContollers::rounds() {
  if (lateKnockdown_) return;
  // The sum alone cannot tell 1-1 from 2-0, as both give 2, so the tests below also look at the
  // scores. 1-1 leads to another round and 2-0 to the win view, while 0-2 enters no branch here
  // because onScreenPoints has scheduled the loss.
  round = enemyScore + playerScore;
  if (round == 1) {
    show(PlayManager);
    hide(PlayManager2);
    hide(PlayManager3);
    invoke("KnockedOut", 2.0);
    invoke("TurnOffRplay", 3.5);
    ask<enemyController>(&enemyController::WalkBack);
  }
  if (round == 2 && playerScore != 2 && enemyScore != 2) {
    show(PlayManager3);
    invoke("KnockedOut2", 2.0);
    invoke("TurnOffRplay", 3.5);
    ask<enemyController>(&enemyController::WalkBack);
    return;
  }
  if (round == 2 && playerScore == 2) {
    show(PlayManager2);
    invoke("TurnOffRplay", 3.5);
  }
}

// Every kind is asked, without checking which one is fighting.
void GameContollers::resetEveryOpponentsHealth() {
  ask<enemyController>(&enemyController::resetHealth);
  ask<enemyController2>(&enemyController2::resetHealth);
  ask<enemyController3>(&enemyController3::resetHealth);
  ask<EnemyController4>(&EnemyController4::resetHealth);
}

void GameContollers::knockedOut(bool hidePauseFirst, Handle<AudioSource>& ready) {
  ReplayRequests::beginPlaybackFromStart();
  // Either order hides the button now and shows it again after the six-second wait. As rounds
  // delays this call by two seconds, the button returns about eight seconds after the knockdown.
  if (hidePauseFirst) {
    hide(pauseBtn);
    startRoutine(UnpauseBtn());
  } else {
    startRoutine(UnpauseBtn());
    hide(pauseBtn);
  }
  bout::play(ready);
  resetEveryOpponentsHealth();
  ask<fighterController>(&fighterController::resetHealth);
  ask<enemyController>(&enemyController::WalkBack);
}

void GameContollers::KnockedOut() { knockedOut(false, ready1); }
void GameContollers::KnockedOut2() { knockedOut(true, ready2); }

Routine GameContollers::UnpauseBtn() {
  co_await wait(6.0);
  show(pauseBtn);
}

void GameContollers::TurnOffRplay() { hide(PlayManager); }

void GameContollers::losePlayerCtrl() { ask<enemyController2>(&enemyController2::DestroyEndGame); }

// The lose sound, the play managers away and the punch sound muted; two of the three panels also
// take the hit sounds away.
void GameContollers::losePresentation(bool hitsToo) {
  bout::play(youlose);
  hidePlayManagers();
  hide(throwPunchMute);
  if (hitsToo) {
    hide(hit1);
    hide(hit2);
  }
}

// The three panels come at the same moment; each ends the match on the opponent's side for the
// kinds it knows, in its own order.
void GameContollers::EnemyPanel3() {
  ask<enemyController>(&enemyController::DestroyEndGame);
  losePresentation(true);
}

void GameContollers::EnemyPanel() {
  ask<EnemyController4>(&EnemyController4::DestroyEndGame2);
  ask<enemyController2>(&enemyController2::DestroyEndGame);
  ask<enemyController3>(&enemyController3::DestroyEndGame);
  ask<enemyController>(&enemyController::DestroyEndGame);
  losePresentation(false);
}

void GameContollers::EnemyPanel2() {
  ask<EnemyController4>(&EnemyController4::DestroyEndGame2);
  ask<enemyController3>(&enemyController3::DestroyEndGame);
  ask<enemyController2>(&enemyController2::DestroyEndGame);
  ask<enemyController>(&enemyController::DestroyEndGame);
  losePresentation(true);
}

// Leaves round, decided_ and lateKnockdown_ alone; callers that need those cleared do it
// themselves.
void GameContollers::zeroTheBout() {
  allowMovement = true;
  playerScore = 0;
  enemyScore = 0;
}

// The winning knockdown does not start the opponent's resetCharacters, so movement is allowed
// again through zeroTheBout. decided_ stays set: the replay needs it, and further knockdowns must
// not score.
void GameContollers::doReset2() {
  zeroTheBout();
  startRoutine(restartGame2());
}

Routine GameContollers::restartGame2() {
  // The win sound comes about three seconds after doReset2: 1.5 here and 1.5 in the routine
  // started at the end.
  co_await wait(1.5);
  hidePoints();
  // The replay of the won bout dwells on the knockdown that decided it.
  ReplayRequests::beginPlaybackFromStart(decided_ ? decidedAt_ : -1.0);
  startRoutine(restart2RoundAudio());
}

Routine GameContollers::restart2RoundAudio() {
  co_await wait(1.5);
  bout::play(youWin);
  ask<fighterController>(&fighterController::DestroyEndGame);
  hide(hit1);
  hide(hit2);
  hide(throwPunchMute);
}

void GameContollers::doReset() {
  zeroTheBout();
  // Clearing both flags lets knockdowns score again.
  decided_ = lateKnockdown_ = false;
  startRoutine(restartGame());
}

Routine GameContollers::restartGame() {
  co_await wait(4.0);
  hidePoints();
  startRoutine(restartRoundAudio());
}

Routine GameContollers::restartRoundAudio() { co_await wait(2.0); }

}  // namespace kb
