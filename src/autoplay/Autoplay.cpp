#include "autoplay/Autoplay.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "bout/fighter/fighterController.h"
#include "bout/opponent/EnemyController4.h"
#include "bout/opponent/enemyController.h"
#include "bout/opponent/enemyController2.h"
#include "bout/opponent/enemyController3.h"
#include "bout/referee/GameContollers.h"
#include "career/store/ProgressKeys.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/automation/Selector.h"
#include "platform/core/Binding.h"
#include "platform/core/Log.h"
#include "platform/core/TypeInfo.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "training/targets/spawnerScript.h"

namespace kb {
namespace {

// Where the bot stops walking and starts striking: inside the jab's reach, outside the range
// where the opponent's lunges come through the guard.
constexpr float kStrikeRange = 2.15f;
constexpr double kPanelWait = 1.0;  // a player reads the end panel before pressing

constexpr double kJabEvery = 1.0 / 3.0;  // the jab style's taps

struct Opponent {
  std::string kind;
  int number = 0;
  const AudioSource* hitSound = nullptr;
};

Opponent currentOpponent() {
  if (auto* o = enemyController::instance.get()) return {"enemyController", 1, o->hit2.get()};
  if (auto* o = enemyController2::instance.get()) return {"enemyController2", 2, o->hit2.get()};
  if (auto* o = enemyController3::instance.get()) return {"enemyController3", 3, o->hit2.get()};
  if (auto* o = EnemyController4::instance.get()) return {"EnemyController4", 4, o->hit2.get()};
  return {};
}

std::string pathOf(const AudioSource* s) { return s ? s->gameObject().path() : std::string(); }

bool isKnockState(const std::string& s) { return s == "knockedout" || s == "knockout"; }

std::string stateOf(GameObject* o) {
  if (!o) return "";
  if (auto* a = o->getComponent<Animator>()) return a->currentState();
  return "";
}

GameObject* findShown(Scene& s, const std::string& path) {
  GameObject* o = s.findByPath(path);
  return o && o->activeInHierarchy() ? o : nullptr;
}

// A button that leads to `scene`: bound to a scene change whose behaviour names it.
GameObject* buttonTo(Scene& s, const std::string& scene) {
  GameObject* found = nullptr;
  s.forEachObject([&](GameObject& o) {
    if (found || !o.activeInHierarchy()) return;
    auto* b = o.getComponent<Button>();
    if (!b || !b->interactable) return;
    for (const auto& bind : b->onClick) {
      GameObject* t = bind.target.get();
      if (!t || (bind.op != "RefreshLevel" && bind.op != "ReqInstertitial")) continue;
      for (const auto& c : t->components()) {
        const TypeInfo* info = c->type();
        const FieldInfo* f = info ? info->field("sceneBuildIndex") : nullptr;
        if (f && f->get(info->self(c.get())) == Json(scene)) found = &o;
      }
    }
  });
  return found;
}

}  // namespace

bool isPlayerStyle(const std::string& style) {
  return style == "passive" || style == "forward" || style == "guard" || style == "jab" || style == "bot";
}

bool parseMatchRange(const std::string& text, int& first, int& last) {
  std::size_t used = 0;
  try {
    const std::size_t dash = text.find('-');
    first = std::stoi(text.substr(0, dash), &used);
    if (used != (dash == std::string::npos ? text.size() : dash)) return false;
    last = first;
    if (dash != std::string::npos) {
      const std::string rest = text.substr(dash + 1);
      last = std::stoi(rest, &used);
      if (used != rest.size()) return false;
    }
  } catch (const std::exception&) {
    return false;
  }
  return 1 <= first && first <= last && last <= keys::kMatchCount;
}

Autoplay::Autoplay(Engine& engine, AutoplayOptions options, std::ostream& out)
    : engine_(engine), opt_(std::move(options)), out_(out), rng_(opt_.seed * 0x9E3779B97F4A7C15ull + 1) {
  if (opt_.passive) opt_.style = "passive";
}

double Autoplay::draw() {
  // splitmix64: the same numbers on every platform.
  std::uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<double>((z ^ (z >> 31)) >> 11) * 0x1.0p-53;
}

int Autoplay::nextMatch() const {
  if (opt_.firstMatch > 0) return opt_.firstMatch + played_;
  // As a returning player does: the career goes on at the furthest match unlocked, so a run
  // started again on the same progress (after a crash, say) carries on where the last one was.
  int next = 1;
  for (int n = 2; n <= keys::kMatchCount; ++n)
    if (ProgressStore::getInt(keys::level(n)) == 1) next = n;
  return next;
}

double Autoplay::now() const { return engine_.time().time; }

int Autoplay::run() {
  const auto wall0 = std::chrono::steady_clock::now();
  const int rc = opt_.training ? runTraining() : runCareer();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  if (opt_.bench) {
    char line[96];
    std::snprintf(line, sizeof line, "speed: %.0f x real time", wall > 0 ? gameSeconds_ / wall : 0.0);
    out_ << line << '\n';
  }
  return rc;
}

int Autoplay::runCareer() {
  std::string start = opt_.startScene;
  if (start.empty()) {
    if (engine_.catalogue().hasScene("Splash") && engine_.catalogue().hasScene("World1")) {
      start = "Splash";
    } else {
      start = "Level1";
      out_ << "autoplay: the menu scenes are not there yet; starting at \"Level1\"\n";
    }
  }
  // A range is played on a career that has reached its last match, as a player's save would be:
  // the level select offers every match of it.
  for (int n = 2; n <= opt_.lastMatch; ++n) ProgressStore::setInt(keys::level(n), 1);
  std::string error;
  if (!engine_.loadNow(start, &error)) {
    out_ << "autoplay: " << error << '\n';
    return 2;
  }
  while (!done_ && !failed_ && !engine_.quitRequested()) {
    frame();
    if (gameSeconds_ > opt_.bailoutSeconds) {
      out_ << "autoplay: gave up after " << gameSeconds_ << " s of game time in \"" << sceneName_ << "\"\n";
      return 1;
    }
  }
  if (failed_) return 1;
  if (opt_.report) {
    const BoutReport* still = nullptr;
    int lost = 0, undecided = 0;
    for (const BoutReport& b : bouts_) {
      lost += b.decided && !b.won;
      undecided += !b.decided;
      if (!still || b.longestInState > still->longestInState) still = &b;
    }
    char line[256];
    std::snprintf(line, sizeof line, "style %s seed %llu won %d lost %d none %d longest-state %.1f (match %d %s)",
                  opt_.style.c_str(), static_cast<unsigned long long>(opt_.seed), wins_, lost, undecided,
                  still ? still->longestInState : 0.0, still ? still->match : 0,
                  still ? still->longestStateName.c_str() : "-");
    out_ << line << '\n';
    return 0;
  }
  out_ << "autoplay: " << wins_ << " bout(s) won in " << std::lround(gameSeconds_) << " s of game time\n";
  return 0;
}

int Autoplay::runTraining() {
  const std::string scene = opt_.startScene.empty() ? "Training" : opt_.startScene;
  std::string error;
  if (!engine_.catalogue().hasScene(scene) || !engine_.loadNow(scene, &error)) {
    out_ << "autoplay: no training scene \"" << scene << "\" to play" << (error.empty() ? "" : ": " + error) << '\n';
    return 2;
  }
  // The round lasts 30 s: press every target that shows, as fast as a quick player would.
  const double end = now() + 34.0;
  int presses = 0;
  while (now() < end && !engine_.quitRequested() && engine_.scene().name() == scene) {
    if (now() >= nextAction_) {
      presses += press("#pointButton");
      nextAction_ = now() + 0.35;
    }
    engine_.frame(opt_.dt);
    gameSeconds_ += opt_.dt;
  }
  const spawnerScript* spawner = spawnerScript::instance.get();
  out_ << "training: round over with " << (spawner ? spawner->scoreText() : std::string("no")) << " points, "
       << presses << " targets pressed\n";
  return 0;
}

void Autoplay::frame() {
  if (&engine_.scene() != scene_) sceneChanged();
  const std::string& name = sceneName_;
  if (name.rfind("Match", 0) == 0 || name == "BoutConsole")
    inBout();
  else if (name.rfind("Level", 0) == 0)
    inCorridor();
  else
    inMenu();
  if (done_) return;
  const double before = now();
  engine_.frame(opt_.dt);
  gameSeconds_ += now() - before;
}

void Autoplay::sceneChanged() {
  // Controls of the old scene are gone with it; their pointers are lifted.
  if (!held_.empty()) releaseAll();
  if (bout_) {
    out_ << "autoplay: left \"" << bout_->scene << "\" before the bout ended\n";
    bout_.reset();
  }
  found_.clear();
  scene_ = &engine_.scene();
  sceneName_ = engine_.scene().name();
  visited_.push_back(sceneName_);
  sceneStart_ = now();
  nextAction_ = now() + 0.5;
  panelSeen_ = -1.0;
  guardUntil_ = -1.0;
}

GameObject* Autoplay::find(const std::string& selector) {
  // The bot asks for the same controls every frame; walking the scene each time was a tenth of a
  // career run. A control once found is kept for the scene (until its object goes).
  auto it = found_.find(selector);
  if (it != found_.end() && it->second) return it->second.get();
  std::string error;
  GameObject* o = selectFirst(engine_.scene(), selector, error).object;
  if (o) found_[selector] = Handle<GameObject>(o);
  return o;
}

bool Autoplay::press(const std::string& selector) {
  GameObject* o = find(selector);
  if (!o || !o->activeInHierarchy()) return false;
  const int id = nextPointer_++;
  engine_.input().push(PointerDown{id, Vec2{0.0f}, Handle<GameObject>(o)});
  engine_.input().push(PointerUp{id});
  return true;
}

void Autoplay::hold(const std::string& selector, bool down) {
  GameObject* o = find(selector);
  if (!o) return;
  auto it = held_.find(o);
  if (down && it == held_.end() && o->activeInHierarchy()) {
    const int id = nextPointer_++;
    engine_.input().push(PointerDown{id, Vec2{0.0f}, Handle<GameObject>(o)});
    held_[o] = id;
  } else if (!down && it != held_.end()) {
    engine_.input().push(PointerUp{it->second});
    held_.erase(it);
  }
}

void Autoplay::releaseAll() {
  for (const auto& [obj, id] : held_) engine_.input().push(PointerUp{id});
  held_.clear();
}

void Autoplay::inMenu() {
  if (now() < nextAction_) return;
  nextAction_ = now() + 0.5;
  Scene& s = engine_.scene();
  if (sceneName_ == "MainMenu") {
    if (press("text=Career")) return;
    if (GameObject* b = buttonTo(s, "World1")) {
      const int id = nextPointer_++;
      engine_.input().push(PointerDown{id, Vec2{0.0f}, Handle<GameObject>(b)});
      engine_.input().push(PointerUp{id});
    }
  } else if (sceneName_ == "World1") {
    press("text=" + std::to_string(nextMatch()));
  }
  // The splash screen and the ring walks move on by themselves.
  if (now() - sceneStart_ > 120.0) {
    out_ << "autoplay: stuck in \"" << sceneName_ << "\"\n";
    failed_ = true;
  }
}

void Autoplay::inCorridor() {
  // Walk to the arena door; the entrance trigger takes the fighter to the ring.
  if (now() - sceneStart_ < 0.3) return;
  hold("#walkForwardController", true);
  if (now() - sceneStart_ > 60.0) {
    out_ << "autoplay: the door of \"" << sceneName_ << "\" was not reached\n";
    failed_ = true;
  }
}

void Autoplay::inBout() {
  Scene& s = engine_.scene();
  fighterController* f = fighterController::instance.get();
  if (!f) return;
  GameObject* me = &f->gameObject();
  GameObject* them = f->EnemyTarget.get();
  const Opponent opp = currentOpponent();

  GameObject* win = findShown(s, "WinPanel");
  GameObject* lose = findShown(s, "LosePanel");
  const bool overTime = opt_.firstMatch > 0 && bout_ && now() - sceneStart_ > opt_.giveUpSeconds;
  if (win || lose || overTime || panelSeen_ >= 0) {
    if (panelSeen_ < 0) {
      panelSeen_ = now();
      releaseAll();
      finishBout(win != nullptr, win || lose);
    }
    if (now() - panelSeen_ < kPanelWait || now() < nextAction_) return;
    nextAction_ = now() + 2.0;
    leaveBout(s, win != nullptr, lose != nullptr);
    return;
  }

  if (!bout_) {
    bout_ = BoutReport{};
    bout_->scene = sceneName_;
    bout_->match = sceneName_.rfind("Match", 0) == 0 ? std::atoi(sceneName_.c_str() + 5) : 0;
    bout_->opponent = opp.kind;
    bout_->kind = opp.number;
    lastBlow_ = now();
    playerDown_ = enemyDown_ = false;
    logMark_ = Log::written();
    if (auto* audio = engine_.system<AudioSystem>()) audio->takeEvents();
    // The corridor's walk was held into the ring walk, whose scene took the control away before
    // its release arrived, so the walk is still down: the player lets go of it by tapping it.
    if (fighterController::forward) press("#walkForwardController");
    meState_ = {stateOf(me), now()};
    themState_ = {stateOf(them), now()};
    nextAction_ = now() + (opt_.style == "jab" ? kJabEvery * draw() : 0.2 + 0.6 * draw());
  }
  watchBout(*bout_, me, them);
  if (now() - sceneStart_ > 900.0) {
    out_ << "autoplay: the bout in \"" << sceneName_ << "\" did not end\n";
    failed_ = true;
    return;
  }
  if (them) inBoutAs(opt_.style, me, them);
}

// What a spectator sees and hears: the hit sound of a fighter that took a blow, knockdowns,
// where the fighters stand, how long each stays in one animation.
void Autoplay::watchBout(BoutReport& b, GameObject* me, GameObject* them) {
  const fighterController* f = fighterController::instance.get();
  const std::string mine = pathOf(f ? f->hit2.get() : nullptr), theirs = pathOf(currentOpponent().hitSound);
  if (auto* audio = engine_.system<AudioSystem>()) {
    for (const AudioEvent& e : audio->takeEvents()) {
      if (e.event != "start" || e.object.empty()) continue;
      if (e.object == mine) ++b.blowsTaken, lastBlow_ = now();
      if (e.object == theirs) ++b.blowsLanded, lastBlow_ = now();
    }
  }
  for (const auto& line : Log::since(logMark_)) b.impacts += line == "Showingimpact";
  logMark_ = Log::written();
  const std::string myState = stateOf(me), theirState = stateOf(them);
  const bool pDown = isKnockState(myState), eDown = isKnockState(theirState);
  if (pDown && !playerDown_) ++b.knockdownsTaken;
  if (eDown && !enemyDown_) ++b.knockdownsGiven;
  playerDown_ = pDown;
  enemyDown_ = eDown;
  for (auto [who, state, track] : {std::tuple{"player", &myState, &meState_}, {"opponent", &theirState, &themState_}}) {
    if (*state != track->name) *track = {*state, now()};
    const double held = now() - track->since;
    if (!isKnockState(*state) && held > b.longestInState) {
      b.longestInState = held;
      b.longestStateName = std::string(who) + " " + *state;
    }
  }
  for (GameObject* o : {me, them}) {
    if (!o) continue;
    const Vec3 p = o->transform().position();
    b.farthestFromCentre = std::max({b.farthestFromCentre, std::abs(p.x), std::abs(p.z)});
  }
  b.longestQuiet = std::max(b.longestQuiet, now() - lastBlow_);
}

// The player's seat, by style. Every style acts only through the on-screen controls.
void Autoplay::inBoutAs(const std::string& style, GameObject* me, GameObject* them) {
  if (style == "passive") return;
  if (style == "forward" || style == "guard") {
    if (now() >= nextAction_) hold(style == "forward" ? "#walkForwardController" : "#Block", true);
    return;
  }
  if (style == "jab") {
    if (now() < nextAction_) return;
    press("binds=fighterController.Lpunch");
    nextAction_ += kJabEvery;
    return;
  }

  Vec3 d = them->transform().position() - me->transform().position();
  d.y = 0.0f;
  const float dist = glm::length(d);
  const bool idle = stateOf(me) == "Idle";
  const bool mayMove = GameContollers::allowMovement;

  // Walk in while out of reach; stop to strike.
  hold("#walkForwardController", mayMove && dist > kStrikeRange);
  if (guardUntil_ >= 0 && now() >= guardUntil_) {
    hold("#Block", false);
    guardUntil_ = -1.0;
  }
  if (dist > kStrikeRange + 0.15f || !idle || guardUntil_ >= 0 || now() < nextAction_) return;
  // Jab, cross, jab, kick, cross, and every seventh move a short guard.
  static const char* const kMoves[] = {"Lpunch", "Rpunch", "Lpunch", "roundKick", "Rpunch", "Lpunch", "guard"};
  const std::string move = kMoves[moveCount_++ % 7];
  if (move == "guard") {
    hold("#Block", true);
    guardUntil_ = now() + 0.5;
  } else {
    press("binds=fighterController." + move);
  }
  // Now and then the bot takes a moment before its next strike, and the opponent's blows land.
  nextAction_ = now() + (moveCount_ % 5 == 0 ? 0.6 + 0.4 * draw() : 0.05 + 0.05 * draw());
}

// From an end panel (or a bout that would not end) to what comes next: the next match of a
// range through the career list, else the next match or a retry as the panels offer.
void Autoplay::leaveBout(Scene& s, bool won, bool lost) {
  if (opt_.firstMatch > 0) {
    if (opt_.firstMatch + played_ > opt_.lastMatch) {
      done_ = true;
      return;
    }
    auto tap = [&](const char* path) {
      GameObject* o = findShown(s, path);
      if (!o) return false;
      const int id = nextPointer_++;
      engine_.input().push(PointerDown{id, Vec2{0.0f}, Handle<GameObject>(o)});
      engine_.input().push(PointerUp{id});
      return true;
    };
    if (won) tap("WinPanel/Menu");
    else if (lost) tap("LosePanel/Leave");
    // Paused, the game's clock stands still: the way out is pressed in the next frame.
    else if (!tap("HUD/PausePanel/Leave") && tap("HUD/Pause")) nextAction_ = now();
    return;
  }
  if (won) {
    if (wins_ >= opt_.matches || sceneName_ == "Match16" || sceneName_ == "BoutConsole") {
      done_ = true;
      return;
    }
    press("text=Next match");
  } else if (lost) {
    press("text=Retry");
  }
}

void Autoplay::finishBout(bool won, bool decided) {
  if (!bout_) return;
  BoutReport b = *bout_;
  bout_.reset();
  b.won = won;
  b.decided = decided;
  b.seconds = now() - sceneStart_;
  if (won) ++wins_;
  ++played_;
  char line[256];
  if (opt_.report) {
    std::snprintf(line, sizeof line, "match %d kind %d style %s result %s seconds %.1f landed %d taken %d longest-gap %.1f",
                  b.match, b.kind, opt_.style.c_str(), won ? "won" : decided ? "lost" : "none", b.seconds,
                  b.blowsLanded, b.blowsTaken, b.longestQuiet);
    out_ << line << std::endl;
    bouts_.push_back(b);
    return;
  }
  std::snprintf(line, sizeof line, "%-8s %-17s %-4s knockdowns %d-%d  blows %d-%d  %.1f s game time", b.scene.c_str(),
                b.opponent.c_str(), won ? "won" : "lost", b.knockdownsGiven, b.knockdownsTaken, b.blowsLanded,
                b.blowsTaken, b.seconds);
  out_ << line << std::endl;
  bouts_.push_back(b);
  // A player who does nothing has nothing more to show.
  if (opt_.style == "passive" && opt_.firstMatch == 0) done_ = true;
}

}  // namespace kb
