/*
 * Makes the physics components known to the type registry by name, and gives an engine one physics
 * world that also takes in the components its scene already holds.
 */
#include "platform/physics/PhysicsTypes.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionLayers.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"

namespace kb {
void registerPhysicsTypes() {
  auto& r = TypeRegistry::global();
  r.add<Collider>("Collider");
  r.add<RigidBody>("RigidBody");
  r.add<CollisionLayers>("CollisionLayers");
  r.add<PhysicsSettings>("PhysicsSettings");
}

void installPhysicsSystem(Engine& engine) {
  // A second call ends here, so the existing world stays and the scene's components are not added
  // again.
  if (engine.system<PhysicsSystem>()) return;
  auto system = std::make_unique<PhysicsSystem>();
  // Taken before the move below, after which `system` can no longer be used to reach the object.
  PhysicsSystem& world = *system;
  engine.addSystem(std::move(system));
  // Components already in the running scene join the new world.
  engine.scene().forEachObject([&world](GameObject& o) {
    for (const auto& c : o.components()) {
      if (!c->alive()) continue;
      // The casts pick the matching `add` overload; a component of any other type falls through
      // and is skipped.
      if (auto* x = dynamic_cast<Collider*>(c.get()))
        world.add(*x);
      else if (auto* b = dynamic_cast<RigidBody*>(c.get()))
        world.add(*b);
      else if (auto* l = dynamic_cast<CollisionLayers*>(c.get()))
        world.add(*l);
      else if (auto* s = dynamic_cast<PhysicsSettings*>(c.get()))
        world.add(*s);
    }
  });
}
}  // namespace kb
