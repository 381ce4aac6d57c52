#pragma once
// The base of the scene-wide physics components (CollisionLayers, PhysicsSettings): the physics
// world of the running engine registers each while its object is in a live scene and notes here
// that it did; without a world the component keeps its own state only.
#include "platform/core/Component.h"

namespace kb {

class PhysicsSystem;

class PhysicsMember : public Component {
 protected:
  friend class PhysicsSystem;
  PhysicsSystem* system_ = nullptr;  // the world this component is registered with
};

}  // namespace kb
