#include "autoplay/Autoplay.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "bout/fighter/fighterController.h"
#include "bout/opponent/EnemyController4.h"
#include "bout/opponent/enemyController.h"
#include "bout/opponent/enemyController2.h"
#include "bout/opponent/enemyController3.h"
#include "bout/referee/GameContollers.h"
#include "career/store/ProgressKeys.h"
#include "platform/anim/Animator.h"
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

struct Opponent {
  std::string kind;
  int health = 100;
};

Opponent currentOpponent() {
  if (auto* o = enemyController::instance.get()) return {"enemyController", o->enemyHealth};
  if (auto* o = enemyController2::instance.get()) return {"enemyController2", o->enemyHealth};
  if (auto* o = enemyController3::instance.get()) return {"enemyController3", o->enemyHealth};
  if (auto* o = EnemyController4::instance.get()) return {"EnemyController4", o->enemyHealth};
  return {};
}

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

Autoplay::Autoplay(Engine& engine, AutoplayOptions options, std::ostream& out)
    : engine_(engine), opt_(std::move(options)), out_(out) {}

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
    // As a returning player does: the career goes on at the furthest match unlocked, so a run
    // started again on the same progress (after a crash, say) carries on where the last one was.
    int next = 1;
    for (int n = 2; n <= keys::kMatchCount; ++n)
      if (ProgressStore::getInt(keys::level(n)) == 1) next = n;
    press("text=" + std::to_string(next));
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
  if (win || lose || panelSeen_ >= 0) {
    if (panelSeen_ < 0) {
      panelSeen_ = now();
      releaseAll();
      finishBout(win != nullptr);
    }
    if (now() - panelSeen_ < kPanelWait || now() < nextAction_) return;
    nextAction_ = now() + 2.0;
    if (win) {
      if (wins_ >= opt_.matches || sceneName_ == "Match16" || sceneName_ == "BoutConsole") {
        done_ = true;
        return;
      }
      press("text=Next match");
    } else if (lose) {
      press("text=Retry");
    }
    return;
  }

  if (!bout_) {
    bout_ = BoutReport{};
    bout_->scene = sceneName_;
    bout_->opponent = opp.kind;
    lastBlow_ = now();
    lastPlayerHealth_ = f->Health;
    lastEnemyHealth_ = opp.health;
    playerDown_ = enemyDown_ = false;
    logMark_ = Log::written();
  }
  BoutReport& b = *bout_;

  // What a spectator sees: blows that took health, knockdowns, where the fighters stand.
  if (f->Health < lastPlayerHealth_) ++b.blowsTaken, lastBlow_ = now();
  if (opp.health < lastEnemyHealth_) ++b.blowsLanded, lastBlow_ = now();
  lastPlayerHealth_ = f->Health;
  lastEnemyHealth_ = opp.health;
  for (const auto& line : Log::since(logMark_)) b.impacts += line == "Showingimpact";
  logMark_ = Log::written();
  const bool pDown = isKnockState(stateOf(me)), eDown = isKnockState(stateOf(them));
  if (pDown && !playerDown_) ++b.knockdownsTaken, lastBlow_ = now();
  if (eDown && !enemyDown_) ++b.knockdownsGiven, lastBlow_ = now();
  playerDown_ = pDown;
  enemyDown_ = eDown;
  for (GameObject* o : {me, them}) {
    if (!o) continue;
    const Vec3 p = o->transform().position();
    b.farthestFromCentre = std::max({b.farthestFromCentre, std::abs(p.x), std::abs(p.z)});
  }

  b.longestQuiet = std::max(b.longestQuiet, now() - lastBlow_);
  if (now() - sceneStart_ > 900.0) {
    out_ << "autoplay: the bout in \"" << sceneName_ << "\" did not end\n";
    failed_ = true;
    return;
  }
  if (opt_.passive || !them) return;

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
  nextAction_ = now() + (moveCount_ % 5 == 0 ? 0.8 : 0.05);
}

void Autoplay::finishBout(bool won) {
  if (!bout_) return;
  BoutReport b = *bout_;
  bout_.reset();
  b.won = won;
  b.seconds = now() - sceneStart_;
  if (won) ++wins_;
  char line[256];
  std::snprintf(line, sizeof line, "%-8s %-17s %-4s knockdowns %d-%d  blows %d-%d  %.1f s game time", b.scene.c_str(),
                b.opponent.c_str(), won ? "won" : "lost", b.knockdownsGiven, b.knockdownsTaken, b.blowsLanded,
                b.blowsTaken, b.seconds);
  out_ << line << std::endl;
  bouts_.push_back(b);
  if (opt_.passive) done_ = true;  // a player who does nothing has nothing more to show
}

}  // namespace kb
