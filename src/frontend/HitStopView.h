#pragma once
// The main 3D view with a landed blow's feel (HitFeel): the camera shaken for the frame, and the
// impact's picture kept and shown again for the frames of the hit-stop.
#include "frontend/HitFeel.h"
#include "frontend/RenderTarget.h"

namespace kb {

class Scene;
class SceneRenderer;

class HitStopView {
 public:
  // Off: the scene is drawn as it is, every frame (screenshots and benchmarks).
  void setEnabled(bool on) { enabled_ = on; }
  // Draws the main view of `scene` into the bound framebuffer (w x h pixels).
  void draw(SceneRenderer& renderer, Scene& scene, int width, int height, bool triggerWireframes);
  const HitFeel& feel() const { return feel_; }

 private:
  HitFeel feel_;
  RenderTarget held_;
  bool haveHeld_ = false;
  bool enabled_ = true;
};

// Moves the scene's view camera by `offset` (along its own right and up) for as long as it lives.
class CameraNudge {
 public:
  CameraNudge(Scene& scene, const Vec2& offset);
  ~CameraNudge();
  CameraNudge(const CameraNudge&) = delete;
  CameraNudge& operator=(const CameraNudge&) = delete;

 private:
  class Transform* moved_ = nullptr;
  Vec3 was_{0.0f};
};

}  // namespace kb
