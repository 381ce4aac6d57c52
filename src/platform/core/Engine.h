#pragma once
// The frame loop and the facilities every behaviour reaches: time, scheduling, the running
// scene, scene loading and destroying. One frame, in this binding order:
//   1. time: unscaled delta, scaled delta = unscaled x time scale, scaled time += scaled delta
//   2. physics: fixed steps of 1/60 s of scaled time, each followed by its trigger enter events
//   3. input events since the last frame, in arrival order
//   4. start of behaviours that have not started
//   5. update of every behaviour, in scene order
//   6. delayed calls that fall due (by due time, then scheduling order), then timed sequences
//   7. animation step
//   8. end of frame: destroys that fall due, then a requested scene load replaces the scene
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "platform/core/Catalogue.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/InputEvents.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"

namespace kb {

struct TimeState {
  double unscaledDelta = 0.0;
  double delta = 0.0;
  double time = 0.0;          // scaled
  double unscaledTime = 0.0;
  double timeScale = 1.0;
  std::uint64_t frame = 0;
};

class Engine {
 public:
  static constexpr double kFixedStep = 1.0 / 60.0;

  explicit Engine(Catalogue catalogue = Catalogue(defaultAssetDir()));
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that is running (the most recently constructed one still alive).
  static Engine& current();
  static Engine* currentOrNull();

  void frame(double unscaledDelta);

  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  Scheduler& scheduler() { return scheduler_; }
  InputQueue& input() { return input_; }
  Catalogue& catalogue() { return catalogue_; }

  // The running scene (never null: an empty scene named "" until something is loaded).
  Scene& scene() { return *scene_; }
  // The scene that is loaded at the end of this frame; the last request wins.
  void requestLoad(const std::string& name);
  bool loadPending() const { return !pendingLoad_.empty(); }
  // Loads at once, between frames. On error the running scene stays and `error` says why.
  bool loadNow(const std::string& name, std::string* error = nullptr);
  // Replaces the running scene with one built in code (tests); creation calls run.
  Scene& setScene(std::unique_ptr<Scene> scene);
  Scene& newScene(const std::string& name);  // an empty live scene
  const std::string& lastLoadedScene() const { return lastLoaded_; }

  void addSystem(std::unique_ptr<EngineSystem> system);
  template <class T>
  T* system() const {
    for (const auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // Destroy at the end of this frame, or at the end of the frame in which `delay` falls due.
  void destroy(GameObject& object, double delay = 0.0);
  void destroy(Component& component);

  // Copies an object (a scene object or a template) with its children and components, placed
  // under `parent` (nullptr: top level). Creation runs for the copy if it is active.
  GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
  // A named resource: a scene template or assets/prefabs/NAME.json; nullptr if there is none.
  GameObject* resource(const std::string& name);

  void startRoutine(Behaviour& owner, Routine routine);
  std::size_t routineCount() const { return routines_.size() - freed_; }

  void quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  // Scene-load errors are also written to the development log.
  const std::string& lastLoadError() const { return lastLoadError_; }

 private:
  // What the runner checks each frame is copied here from the routine's promise whenever the
  // routine has run (only running changes it), so a thousand waiting routines are skipped without
  // reading a thousand coroutine frames.
  struct RoutineEntry {
    Routine::Handle handle;
    Behaviour* owner;
    std::shared_ptr<bool> alive;
    std::uint64_t seq = 0;  // order of starting; the list stays in this order
    double dueAt = 0.0;            // the wait's end in scaled time; -infinity when it waits a frame
    std::uint64_t ranInFrame = 0;  // a routine waits at least until the next frame
    bool done = false;
    void refresh() {
      const auto& p = handle.promise();
      done = handle.done();
      dueAt = p.waitingFrame ? -std::numeric_limits<double>::infinity() : p.resumeAt;
      ranInFrame = p.suspendedFrame;
    }
  };
  void runStarts();
 public:
  // Starts `b` now if it is due to start (awake, active and enabled, not yet started), so that
  // something calling it this frame finds it started, whatever the order of components.
  void startIfDue(Behaviour& b);

 private:
  void runUpdates();
  void runRoutines();
  void endOfFrame();
  void applyDestroys();
  void replaceScene(std::unique_ptr<Scene> next);
  void fixedSteps();

  Catalogue catalogue_;
  TimeState time_;
  double physicsAccumulator_ = 0.0;
  Scheduler scheduler_;
  InputQueue input_;
  std::unique_ptr<Scene> scene_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<RoutineEntry> routines_;
  std::size_t freed_ = 0;  // entries of routines_ already freed, not yet closed up
  // The waiting routines by when they are due, soonest first, so a frame looks only at those due
  // (a crowd's thousand chains wake a few a frame); they still run in the order they were started.
  struct Wake {
    double dueAt;
    std::uint64_t seq;
    bool operator>(const Wake& o) const { return dueAt > o.dueAt || (dueAt == o.dueAt && seq > o.seq); }
  };
  std::priority_queue<Wake, std::vector<Wake>, std::greater<Wake>> wakes_;
  std::uint64_t nextRoutineSeq_ = 0;
  std::uint64_t deathsLooked_ = ~std::uint64_t{0};  // Object::deaths() when dead owners were last looked for
  std::vector<std::uint64_t> dueSeqs_, endedSeqs_;
  std::vector<Wake> deferredWakes_;
  std::vector<std::size_t> toFree_;
  RoutineEntry* routineBySeq(std::uint64_t seq);
  std::vector<Behaviour*> snapshot_;  // the behaviours of the phase being run
  std::vector<Handle<GameObject>> pendingDestroy_;
  std::vector<Handle<Component>> pendingComponentDestroy_;
  std::string pendingLoad_;
  std::string lastLoaded_;
  std::string lastLoadError_;
  bool quitRequested_ = false;
  Engine* previous_ = nullptr;
};

// Short forms for game code.
struct Time {
  static double deltaTime();
  static double time();
  static double unscaledDeltaTime();
  static double timeScale();
  static void setTimeScale(double scale);
  static std::uint64_t frameCount();
};

struct Scenes {
  static void load(const std::string& name);
  static const std::string& activeName();
  static void quit();
};

void destroy(GameObject* object, double delay = 0.0);
GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
GameObject* loadResource(const std::string& name);

}  // namespace kb
