#pragma once
namespace kb {
class Engine;
// Registers Collider, RigidBody and the other physics components for scene files and the console.
void registerPhysicsTypes();
// Adds the physics world to the engine (fixed steps, contacts, bodies).
void installPhysicsSystem(Engine& engine);
}  // namespace kb
