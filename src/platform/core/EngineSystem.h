#pragma once
// A platform facility that takes part in the frame (physics, input and UI, animation, audio).
// Systems run in the order they were added to the engine, within each phase.
namespace kb {

class Scene;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Phase 2: one fixed step of scaled time (1/60 s); deliver the step's trigger enter events.
  virtual void fixedStep(double /*dt*/) {}
  // Phase 3: input that arrived since the last frame, in arrival order.
  virtual void processInput() {}
  // Phase 7: advance animation by the frame's scaled delta.
  virtual void animate(double /*dt*/) {}
  // Called after the frame's scene changes were applied (the new scene is live and awake ran).
  virtual void sceneLoaded(Scene& /*scene*/) {}
  // Called before a scene is torn down.
  virtual void sceneUnloading(Scene& /*scene*/) {}
};

}  // namespace kb
