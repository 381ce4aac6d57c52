/*
 * Runs one scene frame by frame: clock, physics, input, starts, updates, delayed calls, routines,
 * animation, then the end of the frame. Destroys and scene loads asked for by name are only
 * recorded while game code runs and carried out in endOfFrame, which keeps pointers valid through
 * the phases. Routines sit in a list sorted by sequence number, with a queue of wake times beside
 * it pointing back by number. The engine at work is held in gCurrent, which the short forms at the
 * end rely on.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/SceneBuilder.h"

namespace kb {
namespace {
Engine* gCurrent = nullptr;
constexpr double kEpsilon = 1e-9;
}  // namespace

// An empty scene is there from the start, so frames can run before anything is loaded. The engine
// that was current is remembered in previous_, before gCurrent is overwritten, so that the
// destructor can put it back.
Engine::Engine(Catalogue catalogue)
    : catalogue_(std::move(catalogue)), scene_(std::make_unique<Scene>("")), previous_(gCurrent) {
  gCurrent = this;
  scene_->setLive();
}

Engine::~Engine() {
  // Routine frames go first, while the objects their locals may refer to still exist. Systems are
  // told about the unloading before the scene is freed and are themselves freed after it, so they
  // are still there during its teardown.
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
  routines_.clear();
  if (scene_) {
    for (auto& s : systems_) s->sceneUnloading(*scene_);
    for (auto& top : scene_->root().children()) top->markDestroyed();
    scene_.reset();
  }
  systems_.clear();
  if (gCurrent == this) gCurrent = previous_;
}

Engine& Engine::current() {
  if (!gCurrent) throw std::logic_error("no engine is running");
  return *gCurrent;
}
Engine* Engine::currentOrNull() { return gCurrent; }

void Engine::addSystem(std::unique_ptr<EngineSystem> system) { systems_.push_back(std::move(system)); }

void Engine::frame(double unscaledDelta) {
  // Put back at the end, so a frame run from within another engine's code leaves that engine
  // current.
  Engine* outer = gCurrent;
  gCurrent = this;
  // 1. time
  time_.frame += 1;
  // With a time scale of 0.5, a real 0.02 s advances the game clock by 0.01. At 0 the clock and
  // physics stand still, but input, starts and updates still run.
  time_.unscaledDelta = unscaledDelta;
  time_.delta = unscaledDelta * time_.timeScale;
  time_.time += time_.delta;
  time_.unscaledTime += unscaledDelta;
  // 2. physics
  fixedSteps();
  // 3. input
  for (auto& s : systems_) s->processInput();
  // 4. start, 5. update
  runStarts();
  runUpdates();
  // 6. delayed calls, then timed sequences
  scheduler_.runDue(time_.time);
  runRoutines();
  // 7. animation
  for (auto& s : systems_) s->animate(time_.delta);
  // 8. end of frame
  endOfFrame();
  gCurrent = outer;
}

// Carries the unused remainder from frame to frame. With a step of 0.02, for instance, a delta of
// 0.05 runs two steps and leaves 0.01 for the next frame.
void Engine::fixedSteps() {
  if (time_.delta <= 0.0) return;
  physicsAccumulator_ += time_.delta;
  while (physicsAccumulator_ + kEpsilon >= kFixedStep) {
    physicsAccumulator_ -= kFixedStep;
    for (auto& s : systems_) s->fixedStep(kFixedStep);
  }
  // The epsilon lets a step run when rounding left the sum a hair short, which can take the
  // remainder just below zero.
  if (physicsAccumulator_ < 0.0) physicsAccumulator_ = 0.0;
}

namespace {
bool runnable(const Behaviour* b) {
  return b->alive() && b->enabled && b->activeInHierarchy();
}
}  // namespace

// Objects are freed only at the end of a frame, so raw pointers taken at the start of a phase stay
// valid through it; `alive()` tells whether one was destroyed meanwhile.
void Engine::runStarts() {
  snapshot_ = scene_->behaviours();
  for (Behaviour* b : snapshot_) startIfDue(*b);
}

// Called by runStarts and also by Binding::invoke, so a behaviour may be started ahead of its
// turn. The flag is set before start() runs, so a binding fired from inside start() cannot start
// it a second time.
void Engine::startIfDue(Behaviour& b) {
  if (b.started_ || !b.awoken_ || !runnable(&b)) return;
  b.started_ = true;
  b.start();
}

void Engine::runUpdates() {
  snapshot_ = scene_->behaviours();
  for (Behaviour* b : snapshot_) {
    // Tested for each behaviour just before its call, because an earlier update in the same pass
    // may have disabled, hidden or destroyed it.
    if (!b->started_ || !runnable(b)) continue;
    b->update();
  }
}

void Engine::startRoutine(Behaviour& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return;
  // Set before the first resume, so the promise already knows the current frame when the routine
  // reaches its first wait.
  h.promise().suspendedFrame = time_.frame;
  h.resume();  // runs at once up to its first wait
  // A routine that finishes without waiting never enters the list.
  if (h.done()) {
    h.destroy();
    return;
  }
  // Numbers only grow and entries are appended, which keeps the list sorted for the binary search
  // in routineBySeq. The alive flag is stored apart from the owner pointer because it is still
  // read after the owner has been freed.
  routines_.push_back(RoutineEntry{h, &owner, owner.aliveFlag(), nextRoutineSeq_++});
  routines_.back().refresh();
  wakes_.push({routines_.back().dueAt, routines_.back().seq});
}

// Null means the entry has been removed from the list. The pointer is good only until the list
// next grows or is closed up.
Engine::RoutineEntry* Engine::routineBySeq(std::uint64_t seq) {
  auto it = std::lower_bound(routines_.begin(), routines_.end(), seq,
                             [](const RoutineEntry& e, std::uint64_t s) { return e.seq < s; });
  return it != routines_.end() && it->seq == seq ? &*it : nullptr;
}

void Engine::runRoutines() {
  // Routines started while this runs are appended; they resume from the next frame on. No
  // routine changes the frame's clock, and only running a routine changes what it waits for.
  const std::uint64_t frame = time_.frame;
  const double now = time_.time + kEpsilon;
  dueSeqs_.clear();
  while (!wakes_.empty() && !(now < wakes_.top().dueAt)) {
    dueSeqs_.push_back(wakes_.top().seq);
    wakes_.pop();
  }
  std::sort(dueSeqs_.begin(), dueSeqs_.end());  // in the order they were started
  bool deadOwner = false;
  for (std::uint64_t seq : dueSeqs_) {
    RoutineEntry* e = routineBySeq(seq);
    // A wake can outlast its routine, since freeing one does not search the queue; such leftovers
    // are dropped here.
    if (!e || !e->handle || e->done) continue;
    if (e->ranInFrame >= frame || now < e->dueAt) {  // started or run this frame: from the next on
      // Its wake has already been taken off the queue, so it must be put back or the routine would
      // never be resumed.
      deferredWakes_.push_back({e->dueAt, seq});
      continue;
    }
    if (!*e->alive) {
      deadOwner = true;
      continue;
    }
    auto handle = e->handle;  // the list may grow (and move) while the routine runs
    handle.resume();
    // Looked up again because the routine may have started others, and the growing list may have
    // moved its entries.
    e = routineBySeq(seq);
    e->refresh();
    if (e->done) endedSeqs_.push_back(seq);
    else wakes_.push({e->dueAt, seq});
  }
  for (const Wake& w : deferredWakes_) wakes_.push(w);
  deferredWakes_.clear();
  // Finished routines, and those whose owner is gone, are freed now, in the order they were
  // started; their places are closed up once they are half the list, so a routine ending does not
  // move the thousand behind it.
  toFree_.clear();
  for (std::uint64_t seq : endedSeqs_)
    if (RoutineEntry* e = routineBySeq(seq)) toFree_.push_back(static_cast<std::size_t>(e - routines_.data()));
  endedSeqs_.clear();
  // The full scan finds routines of dead owners that are not yet due, which would otherwise be
  // held until their wake time. It is skipped while the global count of deaths has not changed and
  // no dead owner was met above.
  if (deadOwner || Object::deaths() != deathsLooked_) {
    deathsLooked_ = Object::deaths();
    for (std::size_t i = 0; i < routines_.size(); ++i)
      if (routines_[i].handle && !routines_[i].done && !*routines_[i].alive) toFree_.push_back(i);
  }
  std::sort(toFree_.begin(), toFree_.end());
  toFree_.erase(std::unique(toFree_.begin(), toFree_.end()), toFree_.end());
  for (std::size_t i : toFree_) {
    RoutineEntry& e = routines_[i];
    if (!e.handle) continue;
    e.handle.destroy();
    // The emptied entry keeps its place and number, so the order needed by the search is
    // undisturbed.
    e.handle = {};
    e.done = true;
    e.dueAt = std::numeric_limits<double>::infinity();
    ++freed_;
  }
  // With 10 entries, 5 freed ones stay and the sixth triggers the clean-up. erase_if keeps the
  // order of the rest.
  if (freed_ * 2 > routines_.size()) {
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
    freed_ = 0;
  }
}

// A delayed destroy goes to the scheduler and does not set the request flag, so an immediate one
// can still overtake it. The flag keeps an object from being queued twice.
void Engine::destroy(GameObject& object, double delay) {
  if (!object.alive()) return;
  if (delay > 0.0) {
    scheduler_.scheduleDestroy(object, time_.time + delay);
    return;
  }
  if (object.destroyRequested_) return;
  object.destroyRequested_ = true;
  pendingDestroy_.emplace_back(&object);
}

void Engine::destroy(Component& component) { pendingComponentDestroy_.emplace_back(&component); }

void Engine::applyDestroys() {
  // onDestroy may ask for more destroys: keep going until none are left.
  for (int round = 0; round < 64 && (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()); ++round) {
    // The queues are emptied into locals because onDestroy may add to them; what it adds is taken
    // up in the next round. Anything left after the last round waits for the next frame.
    auto objects = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    auto components = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (auto& h : components) {
      Component* c = h.get();
      if (!c) continue;
      // onDestroy comes before detached and markDead, so the behaviour can still use its object
      // and siblings. One that never awoke gets no call.
      if (auto* b = c->asBehaviour(); b && b->awoken_) b->onDestroy();
      c->detached();
      c->markDead();
      if (c->owner_->scene_ == scene_.get()) scene_->behaviourRemoving(c->asBehaviour());
      else scene_->hierarchyChanged();
      // The list owns the component, so erasing it frees c; the scene has to be told before this.
      auto& list = c->owner_->components_;
      list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }), list.end());
    }
    for (auto& h : objects) {
      GameObject* o = h.get();
      if (!o) continue;
      o->markDestroyed();
      if (o->scene_ == scene_.get()) scene_->objectRemoving(*o);
      else scene_->hierarchyChanged();
      // Erasing the object from its parent frees it together with its children, so this too comes
      // after the notices.
      if (GameObject* p = o->parent_) {
        auto& siblings = p->children_;
        siblings.erase(std::remove_if(siblings.begin(), siblings.end(), [o](const auto& c) { return c.get() == o; }),
                       siblings.end());
      }
    }
  }
}

void Engine::endOfFrame() {
  // Destroys are applied before a load, so onDestroy still runs in the scene it belongs to.
  applyDestroys();
  if (!pendingLoad_.empty()) {
    // The request is cleared before loading, so one made while the new scene comes up is kept for
    // the next frame's end.
    const std::string name = std::exchange(pendingLoad_, std::string());
    std::string error;
    if (!loadNow(name, &error)) Log::write("Scene '" + name + "' couldn't be loaded: " + error);
  }
}

// Only the name is kept, so of several requests in one frame the last wins.
void Engine::requestLoad(const std::string& name) { pendingLoad_ = name; }

// The new scene is built completely before the old one is touched, so a failed load leaves the
// current scene running, with the joined messages in lastLoadError_.
bool Engine::loadNow(const std::string& name, std::string* error) {
  std::vector<LoadError> errors;
  SceneBuilder builder(catalogue_);
  auto next = builder.buildScene(name, errors);
  if (!next) {
    std::string text;
    for (const auto& e : errors) text += (text.empty() ? "" : "\n") + e.text();
    lastLoadError_ = text;
    if (error) *error = text;
    return false;
  }
  replaceScene(std::move(next));
  return true;
}

Scene& Engine::setScene(std::unique_ptr<Scene> scene) {
  replaceScene(std::move(scene));
  return *scene_;
}

Scene& Engine::newScene(const std::string& name) { return setScene(std::make_unique<Scene>(name)); }

void Engine::replaceScene(std::unique_ptr<Scene> next) {
  Engine* outer = gCurrent;
  gCurrent = this;
  // Systems hear of the unloading while the old objects are still alive and in place.
  for (auto& s : systems_) s->sceneUnloading(*scene_);
  for (auto& top : scene_->root().children()) top->markDestroyed();
  // The queued requests are dropped because their objects go with the old scene.
  pendingDestroy_.clear();
  pendingComponentDestroy_.clear();
  // The old scene's routines die with their owners; free them before the scene's memory goes.
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](RoutineEntry& e) {
                                   if (!e.handle) return true;
                                   // A routine whose owner is still alive after the old scene was
                                   // marked destroyed carries on.
                                   if (*e.alive) return false;
                                   e.handle.destroy();
                                   return true;
                                 }),
                  routines_.end());
  freed_ = 0;
  // The old scene is freed by this assignment, so nothing below may use its objects.
  scene_ = std::move(next);
  lastLoaded_ = scene_->name();
  scene_->setLive();
  for (auto& s : systems_) s->sceneLoaded(*scene_);
  gCurrent = outer;
}

GameObject* Engine::instantiate(const GameObject& original, GameObject* parent) {
  std::unique_ptr<GameObject> copy = SceneBuilder::copy(original, scene_.get());
  if (!copy) return nullptr;
  GameObject* p = parent ? parent : &scene_->root();
  GameObject* raw = copy.get();
  // The copy is linked under its parent before it enters the scene, so code reached from there
  // finds it in place.
  raw->parent_ = p;
  p->children_.push_back(std::move(copy));
  raw->enterScene(scene_.get());
  scene_->objectAppended(*raw);
  // A copy starts out with the activity of its original under its new parent.
  raw->activeInHierarchy_ = false;
  raw->refreshActive(p->activeInHierarchy_);
  return raw;
}

// The first use builds the prefab and hands it to the scene as a template; later calls return that
// same object. The scene owns it, so it must be fetched again after a scene change. An unknown
// name gives null without a log line, a failed build gives null with one.
GameObject* Engine::resource(const std::string& name) {
  if (GameObject* t = scene_->templateNamed(name)) return t;
  if (!catalogue_.find("prefabs", name)) return nullptr;
  std::vector<LoadError> errors;
  SceneBuilder builder(catalogue_);
  auto tmpl = builder.buildPrefab(name, errors);
  if (!tmpl) {
    for (const auto& e : errors) Log::write(e.text());
    return nullptr;
  }
  GameObject* raw = tmpl.get();
  scene_->addTemplate(std::move(tmpl));
  return raw;
}

// ----- short forms -----

double Time::deltaTime() { return Engine::current().time().delta; }
double Time::time() { return Engine::current().time().time; }
double Time::unscaledDeltaTime() { return Engine::current().time().unscaledDelta; }
double Time::timeScale() { return Engine::current().time().timeScale; }
// Only the lower end is held here: -1 becomes 0, while the console's upper limit applies in
// setStatic.
void Time::setTimeScale(double scale) { Engine::current().time().timeScale = std::max(0.0, scale); }
std::uint64_t Time::frameCount() { return Engine::current().time().frame; }

void Scenes::load(const std::string& name) { Engine::current().requestLoad(name); }
const std::string& Scenes::activeName() { return Engine::current().scene().name(); }
void Scenes::quit() { Engine::current().quit(); }

// A null object is ignored, even when no engine is running; otherwise the call needs a current one
// and throws without it.
void destroy(GameObject* object, double delay) {
  if (object) Engine::current().destroy(*object, delay);
}
GameObject* instantiate(const GameObject& original, GameObject* parent) {
  return Engine::current().instantiate(original, parent);
}
GameObject* loadResource(const std::string& name) { return Engine::current().resource(name); }

}  // namespace kb
