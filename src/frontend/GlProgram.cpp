/*
 * Compiles and links shader programs for whichever GL flavour the current context speaks. The
 * GlProgram constructor compiles both stages through compile, which puts glslHeader before the
 * source, then links them; either failure becomes an exception carrying the infoLog text. A
 * context must be current throughout.
 */
#include "frontend/GlProgram.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace kb {

bool glIsEs() {
#ifdef __EMSCRIPTEN__
  return true;
#else
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // A null version string counts as not ES.
  return version && std::strncmp(version, "OpenGL ES", 9) == 0;
#endif
}

const char* glslHeader() {
  // ES fragment shaders have no default float precision and no default for shadow samplers.
  return glIsEs() ? "#version 300 es\n"
                    "precision highp float;\n"
                    "precision highp int;\n"
                    "precision highp sampler2D;\n"
                    "precision highp sampler2DShadow;\n"
                  : "#version 330 core\n";
}

namespace {

// The driver's log of a shader or a program (with the matching query and log functions).
template <class GetIv, class GetLog>
std::string infoLog(GLuint id, GetIv getIv, GetLog getLog) {
  GLint len = 0;
  getIv(id, GL_INFO_LOG_LENGTH, &len);
  // The extra byte keeps the buffer non-empty and terminated even when the driver reports length
  // 0.
  std::vector<char> log(static_cast<std::size_t>(std::max(len, 0)) + 1, '\0');
  getLog(id, len, nullptr, log.data());
  return log.data();
}

GLuint compile(GLenum kind, const std::string& source) {
  const std::string full = glslHeader() + source;
  GLuint s = glCreateShader(kind);
  const char* text = full.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    const std::string log = infoLog(s, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(s);
    throw std::runtime_error(std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             " shader does not compile: " + log);
  }
  return s;
}

}  // namespace

GlProgram::GlProgram(const std::string& vertexSource, const std::string& fragmentSource) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Attached shaders are only marked here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    const std::string log = infoLog(id_, glGetProgramiv, glGetProgramInfoLog);
    // A constructor that throws never reaches its destructor, so the program is deleted by hand.
    glDeleteProgram(id_);
    id_ = 0;
    throw std::runtime_error("shader program does not link: " + log);
  }
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

GlProgram& GlProgram::operator=(GlProgram&& o) noexcept {
  // Without this check a self-move would delete the program it keeps.
  if (this != &o) {
    if (id_) glDeleteProgram(id_);
    id_ = o.id_;
    o.id_ = 0;
  }
  return *this;
}

}  // namespace kb
