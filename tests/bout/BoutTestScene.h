/*
 * Three add functions each create objects, wire them into a component's fields and return a rig of
 * pointers, so a test can reach the parts without looking them up. Two setup functions register
 * the component types and reset the static state that outlives a scene. The recorder steps the
 * engine, compares each watched value with its last reading and turns the differences into timed
 * events that can be filtered, compared and printed.
 */
#pragma once
// A match scene built in code for the bout tests: the player fighter, one opponent of a chosen
// kind, the referee with its markers, sounds and panels, and a recorder of what a player would
// see and hear, frame by frame.
#include <algorithm>
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "bout/BoutTypes.h"
#include "bout/fighter/fighterController.h"
#include "bout/opponent/EnemyController4.h"
#include "bout/opponent/enemyController.h"
#include "bout/opponent/enemyController2.h"
#include "bout/opponent/enemyController3.h"
#include "bout/referee/GameContollers.h"
#include "bout/referee/ReplayRequests.h"
#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/ui/UiTypes.h"
#include "support/TestEngine.h"

namespace kb::test {

inline void registerBout() {
  registerAnimTypes();
  registerAudioTypes();
  registerPhysicsTypes();
  registerUiTypes();
  registerBoutTypes();
}

// Process-wide state back to what a fresh program has.
inline void resetBoutStatics() {
  // Static members outlive a scene, so a handle, flag or score left by one test would still be
  // there in the next. A new static in these classes needs its own reset here.
  fighterController::anim.reset();
  fighterController::instance.reset();
  for (bool* f : {&fighterController::back, &fighterController::forward, &fighterController::RPivot,
                  &fighterController::LPivot, &fighterController::RMove, &fighterController::LMove,
                  &fighterController::LBlocking, &fighterController::Blocking, &fighterController::RBlocking,
                  &fighterController::isAttacking})
    *f = false;
  GameContollers::instance.reset();
  // The one flag in this function whose reset value is true.
  GameContollers::allowMovement = true;
  GameContollers::playerScore = 0;
  GameContollers::round = 0;
  enemyController::instance.reset();
  enemyController::anim2.reset();
  enemyController2::instance.reset();
  enemyController2::anim.reset();
  enemyController3::instance.reset();
  enemyController3::anim.reset();
  EnemyController4::instance.reset();
  EnemyController4::anim.reset();
  ReplayRequests::clear();
  ReplayRequests::hook = nullptr;
  Log::clear();
}

// Each sound gets a child object of its own, so several can share a parent and still be told apart
// by name.
inline AudioSource* addSound(Scene& s, GameObject* parent, const std::string& name) {
  return s.createObject(name, parent)->addComponent<AudioSource>();
}

// The rig owns nothing: its pointers refer to objects of the scene and must not be used after
// those are gone.
struct PlayerRig {
  GameObject* obj = nullptr;
  fighterController* f = nullptr;
  Animator* anim = nullptr;
  Slider* bar = nullptr;
  AudioSource *hit2 = nullptr, *hit1 = nullptr, *throwpunch = nullptr, *knockout = nullptr;
  Collider *m0 = nullptr, *m1 = nullptr;
  GameObject* music[3] = {};
  GameObject* levelComplete = nullptr;
};

inline PlayerRig addPlayer(Scene& s, Vec3 at = Vec3(0.0f)) {
  PlayerRig p;
  p.obj = s.createObject("Player");
  // Lookups through findWithTag go by the tag, so the name alone is not enough.
  p.obj->tag = "Player";
  p.obj->transform().localPosition = at;
  p.anim = p.obj->addComponent<Animator>();
  p.f = p.obj->addComponent<fighterController>();
  p.f->hit2 = p.hit2 = addSound(s, p.obj, "hit2");
  p.f->hit1 = p.hit1 = addSound(s, p.obj, "hit1");
  p.f->throwpunch = p.throwpunch = addSound(s, p.obj, "throwpunch");
  p.f->knockout = p.knockout = addSound(s, p.obj, "knockout");
  p.f->playerHB = p.bar = s.createObject("PlayerHB")->addComponent<Slider>();
  p.m0 = s.createObject("Body", p.obj)->addComponent<Collider>();
  p.m1 = s.createObject("Head", p.obj)->addComponent<Collider>();
  // Index 0 is the body collider and index 1 the head, in step with m0 and m1.
  p.f->M = {p.m0, p.m1};
  // Index 0 adds no digit, so the names come out as BgMusic, BgMusic1 and BgMusic2, like the three
  // fields below.
  for (int i = 0; i < 3; ++i) p.music[i] = s.createObject("BgMusic" + std::string(i ? std::to_string(i) : ""));
  p.f->BgMusic = p.music[0];
  p.f->BgMusic1 = p.music[1];
  p.f->BgMusic2 = p.music[2];
  p.levelComplete = s.createObject("LevelComplete");
  // Hidden from the start, so that showing it later counts as a change for a recorder.
  p.levelComplete->setActive(false);
  p.f->LevelComplete = p.levelComplete;
  return p;
}

template <class Kind>
struct OpponentRig {
  GameObject* obj = nullptr;
  Kind* k = nullptr;
  Animator* anim = nullptr;
  Slider* bar = nullptr;
  RigidBody* body = nullptr;
  AudioSource *hit1 = nullptr, *hit2 = nullptr, *knockout = nullptr, *throwPunchW = nullptr;
  GameObject* music[3] = {};
  GameObject* enemyOff = nullptr;
  GameObject* endPanel = nullptr;
};

// Kind can be any controller that has the fields assigned here under these same names.
template <class Kind>
OpponentRig<Kind> addOpponent(Scene& s, GameObject* player, Vec3 at) {
  OpponentRig<Kind> o;
  o.obj = s.createObject("Opponent");
  o.obj->transform().localPosition = at;
  // The type of o depends on Kind, so without the template keyword the "<" would be parsed as a
  // less-than sign.
  o.body = o.obj->template addComponent<RigidBody>();
  o.anim = o.obj->template addComponent<Animator>();
  o.k = o.obj->template addComponent<Kind>();
  o.k->playerTransform = player;
  o.k->enemyHB = o.bar = s.createObject("EnemyHB")->addComponent<Slider>();
  o.k->hit1 = o.hit1 = addSound(s, o.obj, "hit1");
  o.k->hit2 = o.hit2 = addSound(s, o.obj, "hit2");
  o.k->knockout = o.knockout = addSound(s, o.obj, "knockout");
  // Only enemyController is given this sound; for the other kinds the line is not compiled and the
  // rig's pointer stays null.
  if constexpr (std::is_same_v<Kind, enemyController>) o.k->throwPunchW = o.throwPunchW = addSound(s, o.obj, "throwPunchW");
  // Numbered from 0 and named apart from the player's music, so a lookup by name cannot mix up the
  // two sets.
  for (int i = 0; i < 3; ++i) o.music[i] = s.createObject("EnemyMusic" + std::to_string(i));
  o.k->BgMusic = o.music[0];
  o.k->BgMusic1 = o.music[1];
  o.k->BgMusic2 = o.music[2];
  o.k->enemyOff = o.enemyOff = s.createObject("EnemyModel");
  o.endPanel = s.createObject("EnemyPanel");
  o.endPanel->setActive(false);
  // This is the opponent's own panel, separate from the player's LevelComplete object, so a test
  // can tell which side showed its panel.
  o.k->LevelComplete = o.endPanel;
  return o;
}

// Here hit1 and hit2 are plain objects, while the other two rigs use those names for audio
// sources.
struct RefereeRig {
  GameContollers* g = nullptr;
  GameObject* points[4] = {};
  AudioSource *ready1 = nullptr, *ready2 = nullptr, *youlose = nullptr, *youWin = nullptr;
  GameObject *throwPunchMute = nullptr, *hit1 = nullptr, *hit2 = nullptr, *pauseBtn = nullptr;
  GameObject *pm1 = nullptr, *pm2 = nullptr, *pm3 = nullptr;
};

inline RefereeRig addReferee(Scene& s) {
  RefereeRig r;
  GameObject* obj = s.createObject("Referee");
  r.g = obj->addComponent<GameContollers>();
  for (int i = 0; i < 4; ++i) {
    r.points[i] = s.createObject("Point" + std::to_string(i));
    r.points[i]->setActive(false);
    // Appended in the same order as the rig's array, so the markers can be matched by position.
    r.g->points.emplace_back(r.points[i]);
  }
  r.g->ready1 = r.ready1 = addSound(s, obj, "ready1");
  r.g->ready2 = r.ready2 = addSound(s, obj, "ready2");
  r.g->youlose = r.youlose = addSound(s, obj, "youlose");
  r.g->youWin = r.youWin = addSound(s, obj, "youWin");
  r.g->throwPunchMute = r.throwPunchMute = s.createObject("throwPunchMute");
  r.g->hit1 = r.hit1 = s.createObject("hit1");
  r.g->hit2 = r.hit2 = s.createObject("hit2");
  r.g->pauseBtn = r.pauseBtn = s.createObject("pauseBtn");
  r.g->PlayManager = r.pm1 = s.createObject("PlayManager");
  r.g->PlayManager2 = r.pm2 = s.createObject("PlayManager2");
  r.g->PlayManager3 = r.pm3 = s.createObject("PlayManager3");
  return r;
}

// What changed, and when: shown/hidden objects, sounds started, flags. Sampled after every frame
// and whenever a test calls `sample()` between frames.
class Recorder {
 public:
  struct Event {
    double t;
    std::string what;
    // Times may differ by less than a microsecond, which absorbs the rounding of summed frame
    // times; the text must match exactly.
    bool operator==(const Event& o) const { return what == o.what && std::abs(t - o.t) < 1e-6; }
  };

  void watchShown(const std::string& name, GameObject* o) {
    // Held as a handle, so an object that no longer resolves reads as "hidden" instead of being
    // reached through a stale pointer.
    Handle<GameObject> h(o);
    watch(name, [h] { return h && h->activeSelf() ? std::string("shown") : std::string("hidden"); });
  }
  // A started sound is noted and stopped again, so that each later start shows too.
  void watchSound(const std::string& name, AudioSource* a) {
    sounds_.push_back({name, a});
  }
  void watch(const std::string& name, std::function<std::string()> read) {
    items_.push_back({name, std::move(read), ""});
    // The value at registration is the baseline, so it produces no event itself.
    items_.back().last = items_.back().read();
  }

  void sample() {
    // One time stamp serves the whole pass. Events of a pass come in a fixed order: sounds, then
    // watched values as they were added, then replays.
    const double now = Time::time();
    for (auto& [name, a] : sounds_)
      if (a && a->isPlaying()) {
        // Two starts of one sound between samples give a single event, and a sound that has
        // already ended by now gives none.
        events_.push_back({now, name + " plays"});
        a->stop();
      }
    for (auto& i : items_) {
      // Only the value at this moment counts: an object hidden and shown again between two samples
      // leaves no event.
      std::string v = i.read();
      if (v != i.last) events_.push_back({now, i.name + " " + v});
      // The move comes after the event text is built, because it leaves v without a usable value.
      i.last = std::move(v);
    }
    for (; replays_ < ReplayRequests::requests().size(); ++replays_) events_.push_back({now, "replay"});
  }

  // Runs whole frames for `seconds`, sampling after each.
  void run(TestEngine& t, double seconds) {
    // Rounding guards against a quotient just below a whole number: with a step of 0.1, 0.3 / 0.1
    // gives 2.9999999999999996, which a cast would cut to 2 frames.
    const long frames = std::lround(seconds / TestEngine::kDt);
    for (long i = 0; i < frames; ++i) {
      t.step();
      sample();
    }
  }
  // Takes an absolute engine time; one already past gives a negative frame count, so no frame
  // runs.
  void runUntil(TestEngine& t, double time) { run(t, time - Time::time()); }

  const std::vector<Event>& events() const { return events_; }
  // Events whose text starts with `prefix`.
  std::vector<Event> of(const std::string& prefix) const {
    std::vector<Event> out;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test; an empty prefix keeps all events.
    for (const auto& e : events_)
      if (e.what.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
  }
  std::string dump() const {
    std::string s;
    for (const auto& e : events_) s += std::to_string(e.t) + " " + e.what + "\n";
    return s;
  }

 private:
  struct Item {
    std::string name;
    std::function<std::string()> read;
    std::string last;
  };
  std::vector<Item> items_;
  // Handles let the sampling loop skip a sound whose source no longer resolves.
  std::vector<std::pair<std::string, Handle<AudioSource>>> sounds_;
  std::vector<Event> events_;
  // Build the recorder after any reset of the requests: if the list shrinks below this count, new
  // requests go unnoticed until it grows past the count again.
  std::size_t replays_ = ReplayRequests::requests().size();  // requests before it started are not its own
};

// GoogleTest finds this function through the namespace of its argument, so it has to stay in this
// one; failed comparisons then show the time and text.
inline void PrintTo(const Recorder::Event& e, std::ostream* os) { *os << e.t << " " << e.what; }

}  // namespace kb::test
