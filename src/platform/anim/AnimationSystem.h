#pragma once
// The animation step of each frame: animators (transitions, state times, poses, root motion),
// clip-animated props and particle bursts of the running scene, in the order they were attached.
// Objects that are not active in the hierarchy, and switched-off animators, are skipped.
#include "platform/core/EngineSystem.h"

namespace kb {

class Engine;

class AnimationSystem : public EngineSystem {
 public:
  explicit AnimationSystem(Engine& engine) : engine_(engine) {}
  void animate(double dt) override;
  // The rigs, controllers and clips the scene's animation names are read while it loads, so its
  // first frame does not read them.
  void sceneLoaded(Scene& scene) override;

 private:
  Engine& engine_;
};

}  // namespace kb
