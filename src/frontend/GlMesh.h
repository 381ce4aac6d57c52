#pragma once
// A vertex array with its vertex and index buffers, and the one way every mesh of the renderer
// declares where its attributes sit in a vertex.
#include "frontend/Gl.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace kb {

struct VertexAttribute {
  GLuint location;
  GLint components;
  GLenum type;
  std::size_t offset;        // in the vertex
  bool normalised = false;   // integers read as 0..1 (or -1..1)
  bool integer = false;      // read as integers by the shader (uvec, uint)
};

// Points the attributes at the bound array buffer, vertices `stride` bytes apart from `base`;
// `divisor` 1 makes them per instance.
void setAttributes(GLsizei stride, std::initializer_list<VertexAttribute> attributes, std::size_t base = 0,
                   GLuint divisor = 0);

struct GlMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei count = 0;  // indices
};

// Uploads the vertices (`stride` bytes each, laid out as `attributes`) and the 16-bit indices
// into a new vertex array, left bound.
GlMesh uploadMesh(const void* vertices, std::size_t vertexCount, GLsizei stride,
                  std::initializer_list<VertexAttribute> attributes, const std::vector<std::uint16_t>& indices);
void release(GlMesh& mesh);

}  // namespace kb
