#include "platform/physics/ColliderShape.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/physics/Collider.h"

namespace kb {
namespace {
// Degenerate (flat) volumes, such as a UI element with no depth, get this much thickness.
constexpr float kMinExtent = 1e-4f;

bool near(float a, float b) { return std::abs(a - b) <= 1e-6f * std::max(1.0f, std::abs(a)); }
}  // namespace

bool ShapeDims::operator==(const ShapeDims& o) const {
  return kind == o.kind && axis == o.axis && near(halfExtents.x, o.halfExtents.x) &&
         near(halfExtents.y, o.halfExtents.y) && near(halfExtents.z, o.halfExtents.z) && near(radius, o.radius) &&
         near(cylinder, o.cylinder);
}

ShapeDims shapeDims(const Collider& c, const Vec3& scale, bool* known) {
  const Vec3 s = glm::abs(scale);
  ShapeDims d;
  if (known) *known = true;
  // Compared as views: lengths first, so a box is not compared letter by letter with "sphere" in
  // every step.
  const std::string_view shape = c.shape;
  if (shape == "sphere") {
    d.kind = ShapeDims::Sphere;
    d.radius = std::max(kMinExtent, std::abs(c.radius) * std::max({s.x, s.y, s.z}));
  } else if (shape == "capsule") {
    d.kind = ShapeDims::Capsule;
    d.axis = std::clamp(c.direction, 0, 2);
    const float along = s[d.axis];
    const float across = std::max(s[(d.axis + 1) % 3], s[(d.axis + 2) % 3]);
    d.radius = std::max(kMinExtent, std::abs(c.radius) * across);
    d.cylinder = std::max(0.0f, std::abs(c.height) * along - 2.0f * d.radius);
  } else {
    if (known && shape != "box") *known = false;
    d.kind = ShapeDims::Box;
    d.halfExtents = glm::max(Vec3(kMinExtent), 0.5f * glm::abs(c.size) * s);
  }
  return d;
}

std::unique_ptr<btConvexShape> makeShape(const ShapeDims& d) {
  switch (d.kind) {
    case ShapeDims::Sphere:
      return std::make_unique<btSphereShape>(d.radius);
    case ShapeDims::Capsule:
      if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(d.radius, d.cylinder);
      if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(d.radius, d.cylinder);
      return std::make_unique<btCapsuleShape>(d.radius, d.cylinder);
    case ShapeDims::Box:
      break;
  }
  auto box = std::make_unique<btBoxShape>(toBt(d.halfExtents));
  box->setMargin(0.0f);  // exact corners; the box keeps its full extents
  return box;
}

btTransform shapePose(const Vec3& position, const Quat& rotation, const Vec3& scale, const Vec3& center) {
  const Vec3 origin = position + rotation * (scale * center);
  return btTransform(toBt(rotation), toBt(origin));
}

bool shapesOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
  btVector3 guess = tb.getOrigin() - ta.getOrigin();
  if (guess.length2() < 1e-12f) return true;  // concentric shapes always overlap
  btGjkEpaSolver2::sResults r;
  if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, r)) {
    const btScalar margins = a.getMargin() + b.getMargin();
    const btScalar slack = 1e-5f * std::max<btScalar>(1.0f, margins);
    return r.distance <= margins + slack;
  }
  return true;  // the cores intersect (or the test could not separate them)
}

}  // namespace kb
