#pragma once
// The animation step of each frame: animators (transitions, state times, poses, root motion),
// clip-animated props and particle bursts of the running scene, in the order they were attached.
// Objects that are not active in the hierarchy, and switched-off animators, are skipped.
//
// Level of detail: a clip-animated prop (a spectator) far from the scene's camera is posed in
// fewer frames, every second one beyond kNear metres and every fourth beyond kFar, the props'
// turns staggered; its clip's clock still advances every frame, so what it plays and when does
// not change. Without a camera in the scene every prop is posed every frame.
#include <cstdint>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"

namespace kb {

class ClipAnimation;
class ClipPlayback;
class Engine;
class Scene;

class AnimationSystem : public EngineSystem {
 public:
  explicit AnimationSystem(Engine& engine) : engine_(engine) {}
  void animate(double dt) override;
  // The rigs, controllers and clips the scene's animation names are read while it loads, so its
  // first frame does not read them.
  void sceneLoaded(Scene& scene) override;

  static constexpr float kNear = 14.0f;
  static constexpr float kFar = 24.0f;
  static constexpr int kLodCheckEvery = 30;  // frames between a prop's distance checks

 private:
  void animateProps(float step);
  void findEye(const Scene& scene);

  Engine& engine_;
  Handle<GameObject> eye_;  // the scene's camera
  std::uint64_t frames_ = 0;
  struct Stamp {
    std::uint64_t props = 0, deaths = 0, shown = 0, tree = 0;
    const Scene* scene = nullptr;
    bool operator==(const Stamp&) const = default;
  };
  struct Prop {
    ClipAnimation* anim;
    ClipPlayback* playback;
  };
  std::vector<Prop> props_;  // the props that run, in attach order, as of propsAt_
  Stamp propsAt_;
};

}  // namespace kb
