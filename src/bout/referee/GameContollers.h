#pragma once
// The referee of a bout. Each knockdown is a point for the other side and the first side to two
// points wins. The fighters report their knockdowns; the referee counts them, shows the point
// markers, and runs what follows: after a knockdown that leaves the bout open, a replay, the ready
// sound, full health for both fighters and a short lock of the pause button; after the deciding
// one, the win or the lose presentation. It also owns `allowMovement`, which every fighter reads.
//
// A match scene holds one opponent of one of four kinds; calls to the kinds it does not hold are
// skipped and the operation goes on with its next step.
//
// A decided bout stays decided: once a side has two points, no later knockdown scores, shows a
// marker, schedules a replay or an end panel, so neither a second end panel nor an unlock can
// follow from play after the decision.
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"

namespace kb {

class GameContollers : public Behaviour {
 public:
  // Process-wide: they survive scene changes and a new referee does not reset them.
  static Handle<GameContollers> instance;
  static bool allowMovement;  // false while the fighters are frozen after an opponent's knockdown
  static int playerScore;
  static int round;  // knockdowns so far in the bout

  int enemyScore = 0;
  // Point markers: the player's first and second, the opponent's first and second.
  std::vector<Handle<GameObject>> points;
  Handle<AudioSource> ready1;
  Handle<AudioSource> ready2;
  Handle<AudioSource> youlose;
  Handle<AudioSource> youWin;
  Handle<GameObject> throwPunchMute;
  Handle<GameObject> hit1;
  Handle<GameObject> hit2;
  Handle<GameObject> pauseBtn;
  Handle<GameObject> PlayManager;   // shown with the replay of the first knockdown
  Handle<GameObject> PlayManager2;  // shown when the player wins two to nothing
  Handle<GameObject> PlayManager3;  // shown at one point all

  void awake() override;
  void start() override;
  // Leaving the match scene, by whatever way, ends the bout: the next scene starts with the
  // bout's process-wide state as a fresh bout has it.
  void onDestroy() override;

  void scorePlayer();
  void scoreEnemy();
  void onScreenPoints();
  void rounds();
  void KnockedOut();
  void KnockedOut2();
  void TurnOffRplay();
  void losePlayerCtrl();
  void EnemyPanel();
  void EnemyPanel2();
  void EnemyPanel3();
  void doReset2();
  void doReset();

  Routine UnpauseBtn();
  Routine restartGame();
  Routine restartRoundAudio();
  Routine restartGame2();
  Routine restart2RoundAudio();

  template <class R>
  static void reflect(R& r) {
    using G = GameContollers;
    r.staticField("instance", &G::instance)
        .staticField("allowMovement", &G::allowMovement)
        .staticField("playerScore", &G::playerScore)
        .staticField("round", &G::round)
        .field("enemyScore", &G::enemyScore)
        .field("points", &G::points)
        .field("ready1", &G::ready1)
        .field("ready2", &G::ready2)
        .field("youlose", &G::youlose)
        .field("youWin", &G::youWin)
        .field("throwPunchMute", &G::throwPunchMute)
        .field("hit1", &G::hit1)
        .field("hit2", &G::hit2)
        .field("pauseBtn", &G::pauseBtn)
        .field("PlayManager", &G::PlayManager)
        .field("PlayManager2", &G::PlayManager2)
        .field("PlayManager3", &G::PlayManager3);
    r.op("scorePlayer", &G::scorePlayer)
        .op("scoreEnemy", &G::scoreEnemy)
        .op("onScreenPoints", &G::onScreenPoints)
        .op("rounds", &G::rounds)
        .op("KnockedOut", &G::KnockedOut)
        .op("KnockedOut2", &G::KnockedOut2)
        .op("TurnOffRplay", &G::TurnOffRplay)
        .op("losePlayerCtrl", &G::losePlayerCtrl)
        .op("EnemyPanel", &G::EnemyPanel)
        .op("EnemyPanel2", &G::EnemyPanel2)
        .op("EnemyPanel3", &G::EnemyPanel3)
        .op("doReset2", &G::doReset2)
        .op("doReset", &G::doReset);
  }

 private:
  void showPoint(std::size_t i);
  void hidePoints();
  void resetEveryOpponentsHealth();
  void knockedOut(bool hidePauseFirst, Handle<AudioSource>& ready);
  void hidePlayManagers();
  void losePresentation(bool hitsToo);
  void zeroTheBout();
  // Whether the knockdown being reported now came after the bout was decided.
  bool afterTheDecision(int& score);

  // Once a side has two points the result stands: later knockdowns score nothing and present
  // nothing (the panels' own calls go on as before). `doReset` starts a bout afresh.
  bool decided_ = false;
  bool lateKnockdown_ = false;
  double decidedAt_ = -1.0;  // game time of the deciding knockdown
};

}  // namespace kb
