#pragma once
// A linked OpenGL shader program built from vertex and fragment source; a failed compile or link
// throws with the driver's log, so a broken shader is found at start-up, not as a black screen.
#include "frontend/Gl.h"

#include <string>

namespace kb {

class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const std::string& vertexSource, const std::string& fragmentSource);
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  GlProgram(GlProgram&& o) noexcept : id_(o.id_) { o.id_ = 0; }
  GlProgram& operator=(GlProgram&& o) noexcept;

  GLuint id() const { return id_; }
  void use() const { glUseProgram(id_); }
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace kb
