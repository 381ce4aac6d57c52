#pragma once
// Scene-wide physics settings. Bodies on a UI canvas (an object with a Canvas above them)
// simulate in canvas units and fall by `canvasGravity`; every other body falls by `gravity` in
// world units. Each body scales its gravity by RigidBody::gravityScale. Objects on a canvas only
// meet objects on the same canvas, where they sit by their transforms (anchors are layout the
// physics does not apply: volumes that must meet share a parent or an anchor). The first
// PhysicsSettings in the scene holds; without one the defaults below do.
#include "platform/core/Math.h"
#include "platform/physics/PhysicsMember.h"

namespace kb {

class PhysicsSettings : public PhysicsMember {
 public:
  ~PhysicsSettings() override;

  Vec3 gravity{0.0f, -9.81f, 0.0f};
  Vec3 canvasGravity{0.0f, -9.81f, 0.0f};

  template <class R>
  static void reflect(R& r) {
    r.field("gravity", &PhysicsSettings::gravity).field("canvasGravity", &PhysicsSettings::canvasGravity);
  }

  void attached() override;
  void detached() override;
};

}  // namespace kb
