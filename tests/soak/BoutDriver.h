#pragma once
// A bout as the game runs it headless: a Match scene from the catalogue, every system installed,
// the crowd filled to a chosen number of clip-animated spectators, and a player who fights only
// through the on-screen controls (walks in, throws a mix of attacks, guards now and then). When a
// bout is decided the player takes the lose panel's Retry, or, after a win, the referee resets and
// the same match loads again, so a run can go on for as long as it is asked to.
// Shared by the bout benchmark and the soak test; it needs nothing but the engine and the game.
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "bout/fighter/fighterController.h"
#include "bout/referee/GameContollers.h"
#include "bout/referee/ReplayRequests.h"
#include "career/menu/PausePanel.h"
#include "game_registry.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/TypeRegistry.h"
#include "CrowdFill.h"

namespace kb::soak {

class BoutDriver {
 public:
  static constexpr double kDt = 1.0 / 60.0;

  explicit BoutDriver(std::string scene = "Match1", int crowd = 200) : scene_(std::move(scene)), crowd_(crowd) {
    freshProcessState();
    engine_ = createGameEngine();
    load();
  }

  Engine& engine() { return *engine_; }
  int boutsDecided() const { return bouts_; }
  int spectators() const { return spectators_; }

  // One frame with the player's input for it.
  void frame() {
    if (engine_->scene().name() != scene_) load();  // a panel's button left the match: back to it
    if (!playerHandle_) bind();                        // the match loaded again
    if (boutDecided()) {
      decided();
    } else {
      play();
    }
    engine_->frame(kDt);
  }

  void run(double seconds) {
    const long frames = std::lround(seconds / kDt);
    for (long i = 0; i < frames; ++i) frame();
  }

 private:
  // The game's process-wide flags as a fresh program has them, so a driver made after another one
  // in the same process does not inherit, say, fighters frozen in the middle of a knockdown.
  static void freshProcessState() {
    for (bool* f : {&fighterController::back, &fighterController::forward, &fighterController::RPivot,
                    &fighterController::LPivot, &fighterController::RMove, &fighterController::LMove,
                    &fighterController::LBlocking, &fighterController::Blocking, &fighterController::RBlocking,
                    &fighterController::isAttacking})
      *f = false;
    GameContollers::allowMovement = true;
    GameContollers::playerScore = 0;
    GameContollers::round = 0;
    PausePanel::Ispause = false;
    ReplayRequests::clear();
  }

  void load() {
    std::string error;
    if (!engine_->loadNow(scene_, &error)) throw std::runtime_error("cannot load " + scene_ + ": " + error);
    bind();
  }

  // The objects of the freshly loaded match, before its first frame.
  void bind() {
    Scene& s = engine_->scene();
    player_ = s.findByPath("Player");
    opponent_ = s.findByPath("Opponent");
    win_ = s.findByPath("WinPanel");
    lose_ = s.findByPath("LosePanel");
    walk_ = s.findByPath("HUD/Controls/walkForwardController");
    guard_ = s.findByPath("HUD/Controls/Block");
    retry_ = s.findByPath("LosePanel/Retry");
    for (std::size_t i = 0; i < kAttacks.size(); ++i) attacks_[i] = s.findByPath(std::string("HUD/Attacks/") + kAttacks[i]);
    if (!player_ || !opponent_ || !win_ || !lose_ || !walk_ || !guard_ || !retry_)
      throw std::runtime_error(scene_ + " lacks an object the driver plays through");
    for (GameObject* a : attacks_)
      if (!a) throw std::runtime_error(scene_ + " lacks an attack button");
    anim_ = player_->getComponent<Animator>();
    playerHandle_ = Handle<GameObject>(player_);
    spectators_ = fillCrowd(*engine_, s, crowd_);
    walking_ = guarding_ = 0;
    waitingForLoad_ = false;
  }

  bool boutDecided() const { return win_->activeSelf() || lose_->activeSelf(); }

  void decided() {
    release(walking_);
    release(guarding_);
    if (waitingForLoad_) return;
    ++bouts_;
    waitingForLoad_ = true;
    if (lose_->activeSelf()) {
      tap(retry_);
    } else {
      // The win panel's way on goes through an advert to the next level; this run stays on its match.
      if (GameObject* ref = engine_->scene().findByPath("Referee")) ref->sendMessage("doReset");
      engine_->requestLoad(scene_);
    }
  }

  void play() {
    Vec3 d = opponent_->transform().position() - player_->transform().position();
    d.y = 0.0f;
    const bool far = glm::length(d) > 1.9f;
    if (far && !walking_) walking_ = press(walk_);
    if (!far) release(walking_);
    // Now and then the player covers up for a second.
    if (guarding_ && --guardFrames_ <= 0) release(guarding_);
    if (!far && !guarding_ && anim_->currentState() == "Idle") {
      if (Random::range(0, 8) == 0) {
        guarding_ = press(guard_);
        guardFrames_ = 60;
      } else {
        tap(attacks_[static_cast<std::size_t>(Random::range(0, static_cast<int>(attacks_.size())))]);
      }
    }
  }

  // Kept out of line: inlined into the frame loop, g++ 12 takes the variant's inactive members
  // for uninitialised reads (a known false -Wmaybe-uninitialized).
  [[gnu::noinline]] void send(InputEvent e) { engine_->input().push(std::move(e)); }
  int press(GameObject* control) {
    const int id = nextPointer_++;
    send(PointerDown{id, Vec2{0.0f}, Handle<GameObject>(control)});
    return id;
  }
  void release(int& id) {
    if (!id) return;
    send(PointerUp{id});
    id = 0;
  }
  void tap(GameObject* control) {
    int id = press(control);
    release(id);
  }

  static constexpr std::array<const char*, 6> kAttacks{"Lpunch", "Rpunch", "uppercut", "hook", "roundKick", "knee"};

  std::string scene_;
  int crowd_;
  std::unique_ptr<Engine> engine_;
  GameObject *player_ = nullptr, *opponent_ = nullptr, *win_ = nullptr, *lose_ = nullptr;
  GameObject *walk_ = nullptr, *guard_ = nullptr, *retry_ = nullptr;
  std::array<GameObject*, kAttacks.size()> attacks_{};
  Animator* anim_ = nullptr;
  Handle<GameObject> playerHandle_;  // reads empty once a load replaced the match
  int walking_ = 0, guarding_ = 0, guardFrames_ = 0;
  int nextPointer_ = 1;
  int spectators_ = 0;
  int bouts_ = 0;
  bool waitingForLoad_ = false;
};

}  // namespace kb::soak
