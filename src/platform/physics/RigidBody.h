#pragma once
// A body moved by physics (or, when kinematic, by animation and code) with per-axis freeze flags.
// Its shape is the solid colliders on its own object and on the objects below it (bones) that
// have no body of their own; its triggers never meet its own colliders. Velocities are world units
// per second (canvas units on a UI canvas) and radians per second, read back after every step.
// A kinematic body moves only by its transform and by root motion; its velocity is not applied.
// A body of a single collider on its own object sweeps its motion, so however fast it goes it does
// not pass through a thin wall; a body of several colliders does not.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class PhysicsSystem;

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
  ~RigidBody() override;

  Vec3 velocity{0.0f};
  Vec3 angularVelocity{0.0f};
  float mass = 1.0f;
  bool useGravity = true;
  // Multiplies the scene's gravity for this body (PhysicsSettings: world or canvas gravity).
  float gravityScale = 1.0f;
  bool isKinematic = false;
  // Velocity lost per second: each step multiplies the velocity by 1 / (1 + drag * dt).
  float drag = 0.0f;

  // Root motion from animation: a world-space move and turn that the physics step applies next,
  // honouring the freeze flags and solid contacts. Without a physics system it is applied at once
  // (freeze flags still hold).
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
        .field("gravityScale", &RigidBody::gravityScale)
        .field("isKinematic", &RigidBody::isKinematic)
        .field("drag", &RigidBody::drag)
        .field("constraints", &RigidBody::constraints_);
  }

  void attached() override;
  void detached() override;

 private:
  friend class PhysicsSystem;
  int constraints_ = ConstraintsNone;
  PhysicsSystem* system_ = nullptr;
};

// The move and turn left once the freeze flags of `constraints` have taken out the frozen world
// axes (a frozen rotation axis keeps no part of the turn about it).
Vec3 frozenMove(const Vec3& move, int constraints);
Quat frozenTurn(const Quat& turn, int constraints);

}  // namespace kb
