/*
 * Builds, blends and decomposes rotations so that they agree with the axes declared in the header.
 * fromEulerDegrees and toEulerDegrees share one angle order and must change together.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace kb {

Quat lookRotation(const Vec3& forward, const Vec3& up) {
  const float len = glm::length(forward);
  if (len < 1e-6f) return Quat{1, 0, 0, 0};
  const Vec3 f = forward / len;
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Looking straight up or down: pick any right vector perpendicular to forward.
    r = glm::cross(std::abs(f.x) < 0.9f ? kRight : kForward, f);
  }
  // The cross product of unit vectors that are not at right angles is shorter than 1, so r is
  // scaled here; u then comes out at unit length by itself.
  r = glm::normalize(r);
  const Vec3 u = glm::cross(f, r);
  glm::mat3 basis(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(basis));
}

Quat slerp(const Quat& from, const Quat& to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  Quat target = to;
  // A quaternion and its negation are the same rotation, and a negative dot product means the
  // negated one is nearer.
  if (glm::dot(from, to) < 0.0f) target = -to;
  return glm::normalize(glm::slerp(from, target, t));
}

Quat fromEulerDegrees(const Vec3& d) {
  const Vec3 r = glm::radians(d);
  const Quat qx = glm::angleAxis(r.x, kRight);
  const Quat qy = glm::angleAxis(r.y, kUp);
  const Quat qz = glm::angleAxis(r.z, kForward);
  return glm::normalize(qy * qx * qz);
}

Vec3 toEulerDegrees(const Quat& q) {
  // Inverse of fromEulerDegrees (Y * X * Z order).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // With x near +-90 degrees, y and z turn about the same axis, so y carries the whole turn and
    // z is set to 0.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return glm::degrees(Vec3{x, y, z});
}

}  // namespace kb
