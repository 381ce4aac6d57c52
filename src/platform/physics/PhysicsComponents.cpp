// Until the physics world registers volumes and bodies, components keep their own state only.
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace kb {

void Collider::setEnabled(bool on) { enabled_ = on; }
void Collider::attached() {}
void Collider::detached() {}
void RigidBody::addRootMotion(const Vec3& worldMove, const Quat& turn) {
  pendingMove += worldMove;
  pendingTurn = turn * pendingTurn;
}
void RigidBody::attached() {}
void RigidBody::detached() {}

}  // namespace kb
