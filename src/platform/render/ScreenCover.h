#pragma once
// The pixels a level surface certainly covers on the screen. The canvas is drawn before the
// apron and the floor under it; anything wholly below the canvas's top that falls inside the
// pixels the top covers is hidden, so those surfaces are drawn around them (with scissor
// bands) and the software renderer never visits them only to fail the depth test.
#include <array>

#include "platform/core/Math.h"

namespace kb {

// Whole pixels [x0, x1) x [y0, y1), counted from the bottom-left corner as GL counts them.
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  long area() const { return empty() ? 0 : static_cast<long>(x1 - x0) * (y1 - y0); }
};

// A large axis-aligned rectangle of whole pixels inside the convex quad `corners` (in pixels, in
// order around it), every pixel of it at least `margin` pixels inside the quad's edges and on the
// screen; empty when there is none.
PixelRect innerRect(const std::array<Vec2, 4>& corners, int width, int height, float margin);

// The pixels surely covered by a level rectangle of the world (its four corners in order) seen
// through `viewProj` on a width x height screen; empty when a corner lies behind the eye.
PixelRect coveredPixels(const glm::mat4& viewProj, const std::array<Vec3, 4>& corners, int width, int height);

}  // namespace kb
