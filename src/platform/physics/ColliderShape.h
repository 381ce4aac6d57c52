#pragma once
// The collision shape of a collider at its object's current scale, as Bullet sees it, and the
// exact overlap test between two shapes that decides trigger entries.
#include <memory>

#include <btBulletCollisionCommon.h>

#include "platform/core/Math.h"

namespace kb {

class Collider;

// A shape's kind and measures in world units (scale applied).
struct ShapeDims {
  enum Kind { Box, Sphere, Capsule } kind = Box;
  Vec3 halfExtents{0.5f};
  float radius = 0.5f;
  float cylinder = 1.0f;  // capsule: length of the straight part between the two caps
  int axis = 1;
  bool operator==(const ShapeDims& o) const;
};

// Measures of `c` on an object of world scale `scale`. An unknown shape name reads as a box
// (`known` false so the caller can report it once).
ShapeDims shapeDims(const Collider& c, const Vec3& scale, bool* known = nullptr);
std::unique_ptr<btConvexShape> makeShape(const ShapeDims& dims);

// World pose of a collider's shape: its object's position and rotation, moved by the scaled centre.
btTransform shapePose(const Vec3& position, const Quat& rotation, const Vec3& scale, const Vec3& center);

// Whether the two shapes overlap or touch. Each shape is its core grown by its margin (a box
// has none, a sphere is a point grown by its radius, a capsule a segment grown by its radius),
// so the core distance against the margins is exact for all three kinds.
bool shapesOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb);

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace kb
