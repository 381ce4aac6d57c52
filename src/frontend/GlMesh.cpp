/*
 * Builds indexed meshes as vertex arrays and frees them again. GlMesh has no destructor, so
 * whoever holds one calls release while the GL context is current.
 */
#include "frontend/GlMesh.h"

namespace kb {

void setAttributes(GLsizei stride, std::initializer_list<VertexAttribute> attributes, std::size_t base, GLuint divisor) {
  for (const VertexAttribute& a : attributes) {
    glEnableVertexAttribArray(a.location);
    // With an array buffer bound, GL reads this pointer as a byte offset into it.
    void* at = reinterpret_cast<void*>(base + a.offset);
    if (a.integer) glVertexAttribIPointer(a.location, a.components, a.type, stride, at);
    else glVertexAttribPointer(a.location, a.components, a.type, a.normalised ? GL_TRUE : GL_FALSE, stride, at);
    glVertexAttribDivisor(a.location, divisor);
  }
}

GlMesh uploadMesh(const void* vertices, std::size_t vertexCount, GLsizei stride,
                  std::initializer_list<VertexAttribute> attributes, const std::vector<std::uint16_t>& indices) {
  GlMesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * static_cast<std::size_t>(stride)), vertices,
               GL_STATIC_DRAW);
  setAttributes(stride, attributes);
  glGenBuffers(1, &m.ebo);
  // The vertex array records this binding, so it must be bound first.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
               GL_STATIC_DRAW);
  m.count = static_cast<GLsizei>(indices.size());
  return m;
}

void release(GlMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ebo);
  // Zeroed names make a second release harmless, since GL ignores 0.
  m = GlMesh{};
}

}  // namespace kb
