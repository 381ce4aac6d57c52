// Components register with the physics world of the running engine while their object is in a
// live scene; without one they keep their own state only.
#include <cmath>

#include "platform/core/LiveList.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionLayers.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"

namespace kb {

namespace {
// add() sets the component's system pointer itself; a component that already has a world stays
// with it.
template <class C>
void join(C& c, PhysicsSystem*& system) {
  if (system) return;
  if (auto* s = PhysicsSystem::current()) s->add(c);
}
// remove() clears the component's pointer, so a destructor that runs after detached() finds null
// and does nothing.
template <class C>
void leave(C& c, PhysicsSystem* system) {
  if (system) system->remove(c);
}
}  // namespace

Collider::~Collider() { leave(*this, system_); }
void Collider::attached() { join(*this, system_); }
void Collider::detached() { leave(*this, system_); }
void Collider::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The collider stays registered. Its recorded pairs go at once, and the next step takes its
  // volume out of the broadphase.
  if (!on && system_) system_->leaveAll(*this);
}
void Collider::activeChanged(bool nowActive) {
  if (!nowActive && system_) system_->leaveAll(*this);
}

RigidBody::~RigidBody() {
  LiveList<RigidBody>::remove(this);
  leave(*this, system_);
}
void RigidBody::attached() {
  LiveList<RigidBody>::add(this);
  join(*this, system_);
}
void RigidBody::detached() {
  LiveList<RigidBody>::remove(this);
  leave(*this, system_);
}

// With a world the motion is only gathered here, unmasked, until the step takes it; without one it
// is applied at once with the frozen axes removed. Each new turn is multiplied on the left, so it
// acts in world axes after the earlier ones.
void RigidBody::addRootMotion(const Vec3& worldMove, const Quat& turn) {
  if (system_) {
    pendingMove += worldMove;
    pendingTurn = glm::normalize(turn * pendingTurn);
    return;
  }
  Transform& t = transform();
  t.setPosition(t.position() + frozenMove(worldMove, constraints_));
  t.setRotation(frozenTurn(turn, constraints_) * t.rotation());
}

Vec3 frozenMove(const Vec3& move, int constraints) {
  Vec3 m = move;
  if (constraints & FreezePositionX) m.x = 0.0f;
  if (constraints & FreezePositionY) m.y = 0.0f;
  if (constraints & FreezePositionZ) m.z = 0.0f;
  return m;
}

// Removes the frozen axes from the turn's rotation vector. A turn of 0.5 rad about (0.6, 0.8, 0)
// is the vector (0.3, 0.4, 0); with X frozen, 0.4 rad about Y is left.
Quat frozenTurn(const Quat& turn, int constraints) {
  if ((constraints & FreezeRotation) == 0) return turn;
  Quat q = glm::normalize(turn);
  if (q.w < 0.0f) q = -q;  // the shorter way round
  // Rounding can leave w slightly above 1, where acos would give NaN.
  const float angle = 2.0f * std::acos(std::min(1.0f, q.w));
  const float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
  // With w at zero or above, a tiny sine means almost no turn, and dividing by it would give a
  // meaningless axis.
  if (s < 1e-6f) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
  Vec3 v = Vec3(q.x, q.y, q.z) / s * angle;  // rotation vector: axis times angle
  if (constraints & FreezeRotationX) v.x = 0.0f;
  if (constraints & FreezeRotationY) v.y = 0.0f;
  if (constraints & FreezeRotationZ) v.z = 0.0f;
  const float left = glm::length(v);
  if (left < 1e-7f) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
  return glm::angleAxis(left, v / left);
}

CollisionLayers::~CollisionLayers() { leave(*this, system_); }
void CollisionLayers::attached() { join(*this, system_); }
void CollisionLayers::detached() { leave(*this, system_); }

PhysicsSettings::~PhysicsSettings() { leave(*this, system_); }
void PhysicsSettings::attached() { join(*this, system_); }
void PhysicsSettings::detached() { leave(*this, system_); }

}  // namespace kb
