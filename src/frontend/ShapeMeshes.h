#pragma once
// The unit meshes every Shape is drawn from: a box of edge 1, a sphere of diameter 1 and a
// capsule of diameter 1 whose two halves carry a flag (+1 top, -1 bottom) so the vertex shader
// can pull them apart to any length. Pure data, so it is tested without a GPU.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace kb {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  float half = 0.0f;  // capsule: +1 upper half, -1 lower half; 0 elsewhere
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;
};

// `cells`: each horizontal edge cut into that many, so per-vertex lighting follows a large floor.
MeshData unitBox(int cells = 1);
// Where the six indices of the top face's cell (x, z) start in unitBox(cells)'s index list
// (cells counted from the -x, -z corner).
std::size_t unitBoxTopCell(int cells, int x, int z);
MeshData unitSphere(int slices = 18, int stacks = 12);
MeshData unitCapsule(int slices = 18, int stacksPerHalf = 6);
// Twelve edges of a unit box, as line pairs (trigger volumes in the debug overlay).
MeshData unitBoxEdges();

}  // namespace kb
