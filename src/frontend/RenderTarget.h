#pragma once
// A picture of its own to draw into or keep: an offscreen colour buffer (with depth when asked)
// that copies from and onto other framebuffers.
#include "frontend/Gl.h"

namespace kb {

class RenderTarget {
 public:
  RenderTarget() = default;
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  // Makes the target w x h pixels (with a depth buffer when `depth`); keeps it when it already is.
  void ensure(int width, int height, bool depth);
  GLuint framebuffer() const { return fbo_; }
  int width() const { return w_; }
  int height() const { return h_; }
  bool ready() const { return fbo_ != 0; }

  // The whole of framebuffer `from` (of this size) into this target.
  void copyFrom(GLuint from) const;
  // This target onto framebuffer `to`, its bottom-left corner at x, y (pixels), at its own size.
  void copyTo(GLuint to, int x, int y) const;
  // The framebuffer drawing goes to now.
  static GLuint boundDraw();

 private:
  void release();
  GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
  int w_ = 0, h_ = 0;
  bool hasDepth_ = false;
};

}  // namespace kb
