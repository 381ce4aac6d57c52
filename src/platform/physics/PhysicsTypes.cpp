#include "platform/physics/PhysicsTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace kb {
void registerPhysicsTypes() {
  auto& r = TypeRegistry::global();
  r.add<Collider>("Collider");
  r.add<RigidBody>("RigidBody");
}
void installPhysicsSystem(Engine&) {}
}  // namespace kb
