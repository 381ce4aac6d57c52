/*
 * Draws the main view as HitFeel plans it: either the held picture is copied to the bound
 * framebuffer, or the scene is rendered with its camera briefly moved and the result kept when
 * asked.
 */
#include "frontend/HitStopView.h"

#include "frontend/SceneRenderer.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"

namespace kb {

CameraNudge::CameraNudge(Scene& scene, const Vec2& offset) {
  if (offset == Vec2(0.0f)) return;
  // The camera the view looks through: the active one with the lowest depth.
  Camera* view = nullptr;
  for (Camera* c : scene.findComponents<Camera>(false))
    if (!view || c->depth < view->depth) view = c;
  if (!view) return;
  moved_ = &view->transform();
  // The local position is saved because the destructor writes it back as it was, with no rounding
  // from a world-space round trip.
  was_ = moved_->localPosition;
  const Quat r = moved_->rotation();
  moved_->setPosition(moved_->position() + r * kRight * offset.x + r * kUp * offset.y);
}

CameraNudge::~CameraNudge() {
  if (moved_) moved_->localPosition = was_;
}

void HitStopView::draw(SceneRenderer& renderer, Scene& scene, int width, int height, bool triggerWireframes) {
  if (!enabled_) {
    renderer.render(scene, width, height, triggerWireframes);
    return;
  }
  const HitFeel::Frame f = feel_.next();
  const GLuint target = RenderTarget::boundDraw();
  // After a resize the held picture no longer fits, so the scene is drawn instead.
  if (f.hold && haveHeld_ && held_.width() == width && held_.height() == height) {
    held_.copyTo(target, 0, 0);
    return;
  }
  {
    CameraNudge nudge(scene, f.shake);
    renderer.render(scene, width, height, triggerWireframes);
  }
  if (f.keep) {
    held_.ensure(width, height, false);
    held_.copyFrom(target);
    haveHeld_ = held_.ready();
  }
}

}  // namespace kb
