#include "frontend/ShapeMeshes.h"

#include <algorithm>
#include <cmath>

namespace kb {
namespace {

constexpr float kPi = 3.14159265358979f;

// Rings of a sphere of radius 0.5 from the top pole (phi = 0) to the bottom (phi = pi), each ring
// with slices + 1 vertices (the seam is doubled so the mesh closes without index tricks).
void addRings(MeshData& m, int slices, const std::vector<std::pair<float, float>>& ringPhiAndHalf) {
  const auto base = static_cast<std::uint16_t>(m.vertices.size());
  for (const auto& [phi, half] : ringPhiAndHalf) {
    for (int s = 0; s <= slices; ++s) {
      const float theta = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(slices);
      const Vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
      m.vertices.push_back({n * 0.5f, n, half});
    }
  }
  const int rings = static_cast<int>(ringPhiAndHalf.size());
  const int stride = slices + 1;
  for (int r = 0; r + 1 < rings; ++r)
    for (int s = 0; s < slices; ++s) {
      const auto a = static_cast<std::uint16_t>(base + r * stride + s);
      const auto b = static_cast<std::uint16_t>(a + stride);
      // Counter-clockwise seen from outside.
      m.indices.insert(m.indices.end(), {a, static_cast<std::uint16_t>(a + 1), b});
      m.indices.insert(m.indices.end(), {static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(b + 1), b});
    }
}

}  // namespace

MeshData unitBox(int cells) {
  MeshData m;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // Two axes spanning the face, ordered so (u x v) == n and the face winds counter-clockwise.
    const Vec3 u = std::fabs(n.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Vec3 v = glm::cross(n, u);
    // Horizontal edges are cut into `cells`, vertical ones stay whole.
    const int nu = std::fabs(u.y) > 0.5f ? 1 : std::max(cells, 1), nv = std::fabs(v.y) > 0.5f ? 1 : std::max(cells, 1);
    const auto base = static_cast<std::uint16_t>(m.vertices.size());
    const Vec3 c = n * 0.5f;
    for (int j = 0; j <= nv; ++j)
      for (int i = 0; i <= nu; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(nu) - 0.5f, b = static_cast<float>(j) / static_cast<float>(nv) - 0.5f;
        m.vertices.push_back({c + u * a + v * b, n, 0.0f});
      }
    for (int j = 0; j < nv; ++j)
      for (int i = 0; i < nu; ++i) {
        const auto p = static_cast<std::uint16_t>(base + j * (nu + 1) + i);
        const auto q = static_cast<std::uint16_t>(p + nu + 1);
        m.indices.insert(m.indices.end(), {p, static_cast<std::uint16_t>(p + 1), static_cast<std::uint16_t>(q + 1), p,
                                           static_cast<std::uint16_t>(q + 1), q});
      }
  }
  return m;
}

// The faces come +x, -x, +y: the two side faces before the top have `cells` cells each, and the
// top's rows run along x with z inside each row.
std::size_t unitBoxTopCell(int cells, int x, int z) {
  const auto n = static_cast<std::size_t>(std::max(cells, 1));
  return (2 * n + static_cast<std::size_t>(x) * n + static_cast<std::size_t>(z)) * 6;
}

MeshData unitSphere(int slices, int stacks) {
  MeshData m;
  std::vector<std::pair<float, float>> rings;
  for (int i = 0; i <= stacks; ++i) rings.push_back({kPi * static_cast<float>(i) / static_cast<float>(stacks), 0.0f});
  addRings(m, slices, rings);
  return m;
}

MeshData unitCapsule(int slices, int stacksPerHalf) {
  MeshData m;
  std::vector<std::pair<float, float>> rings;
  for (int i = 0; i <= stacksPerHalf; ++i)
    rings.push_back({0.5f * kPi * static_cast<float>(i) / static_cast<float>(stacksPerHalf), 1.0f});
  // The equator again for the lower half: the band between the two equators is the cylinder.
  for (int i = 0; i <= stacksPerHalf; ++i)
    rings.push_back({0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(stacksPerHalf), -1.0f});
  addRings(m, slices, rings);
  return m;
}

MeshData unitBoxEdges() {
  MeshData m;
  for (int i = 0; i < 8; ++i)
    m.vertices.push_back({Vec3((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f), Vec3(0, 1, 0), 0});
  for (int i = 0; i < 8; ++i)
    for (int bit = 1; bit < 8; bit <<= 1)
      if (!(i & bit)) m.indices.insert(m.indices.end(), {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i | bit)});
  return m;
}

}  // namespace kb
