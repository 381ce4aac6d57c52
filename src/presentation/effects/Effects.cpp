/*
 * The speed drawn at start replaces whatever the field held before, and Move writes it to the body
 * again each frame.
 */
#include "presentation/effects/Effects.h"

#include "platform/core/Random.h"

namespace kb {

void BtnMovement::start() {
  speed = Random::range(-40.0f, -90.0f);
  rb = gameObject().getComponent<RigidBody>();
  sr = gameObject().getComponent<Image>();
}

void BtnMovement::Move() {
  if (RigidBody* body = rb.get()) body->velocity = Vec3{speed, body->velocity.y, 0.0f};
}

}  // namespace kb
