/*
 * Wraps an offscreen framebuffer whose attachments are renderbuffers, so its pixels can be blitted
 * but not sampled as a texture. ensure() builds it, and a non-zero fbo_ marks it usable, both for
 * ready() and for the two copies. Whatever rebinds framebuffers here first notes the draw binding
 * through boundDraw() and puts it back before leaving.
 */
#include "frontend/RenderTarget.h"

namespace kb {

RenderTarget::~RenderTarget() { release(); }

void RenderTarget::release() {
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  // Zeroed names make a second release() do nothing and the next ensure() build afresh.
  fbo_ = colour_ = depth_ = 0;
  w_ = h_ = 0;
}

GLuint RenderTarget::boundDraw() {
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  return static_cast<GLuint>(bound);
}

void RenderTarget::ensure(int width, int height, bool depth) {
  if (fbo_ && w_ == width && h_ == height && hasDepth_ == depth) return;
  const GLuint previous = boundDraw();
  release();
  w_ = width;
  h_ = height;
  hasDepth_ = depth;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  if (depth) {
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  }
  // An incomplete framebuffer is dropped, which leaves fbo_ at 0: the copies then return early and
  // the next ensure() tries again.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) release();
  glBindFramebuffer(GL_FRAMEBUFFER, previous);
}

void RenderTarget::copyFrom(GLuint from) const {
  if (!fbo_) return;
  const GLuint previous = boundDraw();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  glBlitFramebuffer(0, 0, w_, h_, 0, 0, w_, h_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // GL_FRAMEBUFFER sets both bindings, so reading also ends up on the former draw framebuffer.
  glBindFramebuffer(GL_FRAMEBUFFER, previous);
}

void RenderTarget::copyTo(GLuint to, int x, int y) const {
  if (!fbo_) return;
  const GLuint previous = boundDraw();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
  glBlitFramebuffer(0, 0, w_, h_, x, y, x + w_, y + h_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, previous);
}

}  // namespace kb
