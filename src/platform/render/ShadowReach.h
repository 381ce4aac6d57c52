#pragma once
// Where the sun's shadows can fall this frame. Each caster's box, carried along the sun's
// direction, sweeps the space its shadow can touch; a surface whose box that sweep never meets
// is drawn by a program that never looks into the shadow map (the software renderer pays for a
// shadow look at every pixel that asks, whether a shadow is there or not).
#include <vector>

#include "platform/core/Math.h"

namespace kb {

struct Bounds {
  Vec3 lo{0.0f}, hi{0.0f};
};

class ShadowReach {
 public:
  ShadowReach() = default;
  // `sunDir`: the way the sunlight travels.
  explicit ShadowReach(const Vec3& sunDir) : sun_(sunDir) {}
  void addCaster(const Bounds& box) { casters_.push_back(box); }
  bool empty() const { return casters_.empty(); }
  // Whether the shadow of some caster can fall on something within `box`.
  bool reaches(const Bounds& box) const;
  // Where the casters' shadows can fall on the level plane at height `y`: one x-z rectangle per
  // caster above it (lo and hi in x and z; their y is `y`).
  std::vector<Bounds> onPlane(float y) const;

 private:
  Vec3 sun_{0.0f, -1.0f, 0.0f};
  std::vector<Bounds> casters_;
};

// The world box of a unit shape (centred at the origin, half extents `half`) under `frame`.
Bounds boundsOf(const glm::mat4& frame, const Vec3& half);

}  // namespace kb
