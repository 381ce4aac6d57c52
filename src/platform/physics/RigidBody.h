#pragma once
// A body moved by physics (or, when kinematic, by animation and code) with per-axis freeze flags.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

// Freeze flags, combined as a whole set: `body.setConstraints(FreezePositionY | FreezeRotationY)`.
enum Constraint : int {
  ConstraintsNone = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};

class RigidBody : public Component {
 public:
  Vec3 velocity{0.0f};
  Vec3 angularVelocity{0.0f};
  float mass = 1.0f;
  bool useGravity = true;
  bool isKinematic = false;
  float drag = 0.0f;

  // Root motion from animation: a world-space move and turn that the physics step applies next,
  // honouring the freeze flags and solid contacts. Without a physics system it is applied at once.
  void addRootMotion(const Vec3& worldMove, const Quat& turn);
  Vec3 pendingMove{0.0f};
  Quat pendingTurn{1.0f, 0.0f, 0.0f, 0.0f};

  int constraints() const { return constraints_; }
  void setConstraints(int set) { constraints_ = set; }

  template <class R>
  static void reflect(R& r) {
    r.field("velocity", &RigidBody::velocity)
        .field("angularVelocity", &RigidBody::angularVelocity)
        .field("mass", &RigidBody::mass)
        .field("useGravity", &RigidBody::useGravity)
        .field("isKinematic", &RigidBody::isKinematic)
        .field("drag", &RigidBody::drag)
        .field("constraints", &RigidBody::constraints_);
  }

  void attached() override;
  void detached() override;

 private:
  int constraints_ = ConstraintsNone;
};

}  // namespace kb
