#pragma once
// `kickbout autoplay`: plays the career headless through the real scenes, buttons and controls.
// A simple bot takes the player's seat: in the career corridors it holds walk forward until the
// entrance trigger takes it to the ring; in a bout it walks in, strikes when the opponent is in
// reach (jab, cross, now and then a kick), guards sometimes, and on the end panels presses "Next
// match" or "Retry". Everything goes through the engine's input queue, found with the same
// selectors as the automation console, so the bot can do nothing a player could not.
//
// One line per bout is printed: the match, the opponent class, the result, the knockdowns each
// way and the game time the bout took. With `report`, the seat is taken by a named player style
// (passive, forward, guard, jab, bot), each match of a range is played once through the level
// select whatever the result, and the line is the report's:
//   match <n> kind <k> style <s> result <won|lost|none> seconds <t> landed <a> taken <b> longest-gap <g>
// Blows are counted as a spectator hears them: the hit sound of the fighter that took one.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace kb {

struct AutoplayOptions {
  int matches = 16;          // stop after this many bouts won (without a range)
  int firstMatch = 0;        // a range of matches, each played once: 0 for none
  int lastMatch = 0;
  bool report = false;       // the report's line per bout instead of the bot's
  std::string style = "bot"; // who takes the player's seat: passive, forward, guard, jab, bot
  std::uint64_t seed = 1;    // varies the player's timing (the opponents draw nothing)
  double giveUpSeconds = 180.0;  // with a range: a bout undecided after this long is "none"
  bool training = false;     // play one training round instead of the career
  bool bench = false;        // finish with the speed against real time
  bool passive = false;      // the player does nothing in a bout (it is expected to lose)
  std::string startScene;    // empty: "Splash", or "Level1" while the menus are not there
  double bailoutSeconds = 3600.0;  // game time after which the run gives up
  double dt = 1.0 / 60.0;
};

struct BoutReport {
  std::string scene;        // "Match3"
  std::string opponent;     // the opponent's class, "enemyController2"
  bool won = false;
  int knockdownsGiven = 0;  // the opponent went down
  int knockdownsTaken = 0;  // the player went down
  double seconds = 0.0;     // game time from the bout's first frame to its end panel
  int match = 0;            // 3
  int kind = 0;             // the opponent kind, 1 to 4
  bool decided = true;      // false: no result within the time allowed
  double longestQuiet = 0.0;  // the longest stretch without a counted blow either way
  int blowsLanded = 0;      // by the player
  int blowsTaken = 0;
  int impacts = 0;          // impact markers that flashed
  float farthestFromCentre = 0.0f;  // of either fighter, along x or z
  // The longest either fighter stayed in one animation state other than a knockdown.
  double longestInState = 0.0;
  std::string longestStateName;  // "opponent forward"
};

// The styles a report can play; false for a name that is none of them.
bool isPlayerStyle(const std::string& style);
// "A-B" or "N" (A = B = N); false for anything else or a range outside 1 to 16.
bool parseMatchRange(const std::string& text, int& first, int& last);

class Autoplay {
 public:
  Autoplay(Engine& engine, AutoplayOptions options, std::ostream& out);

  // Plays until the goal is reached (0), the run gives up (1) or a scene is missing (2).
  int run();
  const std::vector<BoutReport>& bouts() const { return bouts_; }
  double gameSeconds() const { return gameSeconds_; }
  // Every scene the run went through, in order (a reloaded scene again).
  const std::vector<std::string>& scenesVisited() const { return visited_; }

 private:
  int runCareer();
  int runTraining();
  void frame();
  void sceneChanged();
  void inBout();
  void inCorridor();
  void inMenu();
  GameObject* find(const std::string& selector);  // the first match, kept for the scene
  void inBoutAs(const std::string& style, GameObject* me, GameObject* them);
  void watchBout(BoutReport& b, GameObject* me, GameObject* them);
  void leaveBout(Scene& s, bool won, bool lost);
  int nextMatch() const;
  double draw();  // the player's own timing: a number in [0, 1) from the seed
  bool press(const std::string& selector);  // a tap: down and up in the same frame
  void hold(const std::string& selector, bool down);
  void releaseAll();
  void finishBout(bool won, bool decided);
  double now() const;

  Engine& engine_;
  AutoplayOptions opt_;
  std::ostream& out_;
  std::vector<BoutReport> bouts_;
  std::vector<std::string> visited_;
  double gameSeconds_ = 0.0;
  int wins_ = 0;
  int played_ = 0;  // bouts of the range played so far
  std::uint64_t rng_ = 0;
  bool done_ = false;
  bool failed_ = false;

  // Per scene.
  const Scene* scene_ = nullptr;
  std::string sceneName_;
  double sceneStart_ = 0.0;
  double nextAction_ = 0.0;
  std::map<GameObject*, int> held_;
  std::map<std::string, Handle<GameObject>> found_;
  int nextPointer_ = 1;
  int moveCount_ = 0;
  double guardUntil_ = -1.0;

  // Per bout.
  std::optional<BoutReport> bout_;
  double lastBlow_ = 0.0;
  bool playerDown_ = false;
  bool enemyDown_ = false;
  double panelSeen_ = -1.0;
  std::size_t logMark_ = 0;
  struct InState {
    std::string name;
    double since = 0.0;
  } meState_, themState_;
};

}  // namespace kb
