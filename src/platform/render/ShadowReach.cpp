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

std::vector<Bounds> ShadowReach::onPlane(float y) const {
  std::vector<Bounds> out;
  if (sun_.y > -1e-3f) return out;  // a sun at the horizon lights no level plane from above
  for (const Bounds& c : casters_) {
    // The distances along the sun at which the caster's top and its lowest point above the plane
    // reach the plane.
    const float t1 = (y - c.hi.y) / sun_.y;
    if (t1 < 0.0f) continue;  // the caster is wholly below the plane
    const float t0 = std::max((y - c.lo.y) / sun_.y, 0.0f);
    const Vec3 a = sun_ * t0, b = sun_ * t1;
    out.push_back(Bounds{Vec3(c.lo.x + std::min(a.x, b.x), y, c.lo.z + std::min(a.z, b.z)),
                         Vec3(c.hi.x + std::max(a.x, b.x), y, c.hi.z + std::max(a.z, b.z))});
  }
  return out;
}

Bounds boundsOf(const glm::mat4& frame, const Vec3& half) {
  const Vec3 centre(frame[3]);
  Vec3 extent(0.0f);
  for (int i = 0; i < 3; ++i) extent += glm::abs(Vec3(frame[i])) * half[i];
  return Bounds{centre - extent, centre + extent};
}

}  // namespace kb
