#include "platform/render/ShadowReach.h"

#include <algorithm>
#include <cmath>

namespace kb {

// A caster's box moving along the sun's direction meets the box when, on every axis, the moving
// span overlaps the still one for some common distance travelled t >= 0.
bool ShadowReach::reaches(const Bounds& box) const {
  for (const Bounds& c : casters_) {
    float from = 0.0f, to = 1e30f;
    for (int a = 0; a < 3 && from <= to; ++a) {
      const float d = sun_[a];
      if (std::fabs(d) < 1e-6f) {
        if (c.hi[a] < box.lo[a] || c.lo[a] > box.hi[a]) to = -1.0f;
        continue;
      }
      // The distances at which the caster's span starts and stops overlapping the box's.
      float t0 = (box.lo[a] - c.hi[a]) / d, t1 = (box.hi[a] - c.lo[a]) / d;
      if (t0 > t1) std::swap(t0, t1);
      from = std::max(from, t0);
      to = std::min(to, t1);
    }
    if (from <= to) return true;
  }
  return false;
}

Bounds boundsOf(const glm::mat4& frame, const Vec3& half) {
  const Vec3 centre(frame[3]);
  Vec3 extent(0.0f);
  for (int i = 0; i < 3; ++i) extent += glm::abs(Vec3(frame[i])) * half[i];
  return Bounds{centre - extent, centre + extent};
}

}  // namespace kb
