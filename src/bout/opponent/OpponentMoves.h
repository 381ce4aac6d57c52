#pragma once
// Steps of the per-frame rules every opponent kind shares: measuring and turning toward the
// player, and the health arithmetic of a blow. Each kind keeps its own per-frame rules.
#include "bout/SceneRefs.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace kb::opponent {

inline constexpr int kFullHealth = 100;
inline constexpr int kHeadDamage = 4;
inline constexpr int kBodyDamage = 3;
inline constexpr int kKnockdownAt = 9;  // a blow that leaves this much or less knocks down

// `direction` becomes the horizontal vector from `self` to the player; returns its length, a
// single-precision value. An empty player reference leaves both as they were.
inline float measure(const Transform& self, const Handle<GameObject>& player, Vec3& direction) {
  if (const GameObject* p = player.get()) {
    direction = p->transform().position() - self.position();
    direction.y = 0.0f;
  }
  return glm::length(direction);
}

// Turns `self` a fixed fraction of the way toward `direction`: once per frame, not scaled by
// the frame time.
inline void turnToward(Transform& self, const Vec3& direction, float fraction) {
  self.setRotation(slerp(self.rotation(), lookRotation(direction, kUp), fraction));
}

}  // namespace kb::opponent
