#pragma once
// Mechanics every opponent kind shares: measuring and turning toward the player, the health
// arithmetic of a blow, and the end-of-match view. Each kind keeps its own statics and its own
// per-frame rules; only these steps are common.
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

// Takes `damage` off `health` and shows it on the bar; true when the blow knocks down.
inline bool takeDamage(int& health, const Handle<Slider>& bar, int damage) {
  health -= damage;
  bout::showHealth(bar, health);
  return health <= kKnockdownAt;
}

inline void fullHealth(int& health, const Handle<Slider>& bar) {
  health = kFullHealth;
  bout::showHealth(bar, health);
}

// The lost-match view on the opponent's side: music off, the opponent's object away, its end
// panel shown. Doing it twice changes nothing more.
inline void endOfMatchView(const Handle<GameObject>& BgMusic, const Handle<GameObject>& BgMusic1,
                           const Handle<GameObject>& BgMusic2, const Handle<GameObject>& enemyOff,
                           const Handle<GameObject>& LevelComplete) {
  bout::hide(BgMusic2);
  bout::hide(BgMusic1);
  bout::hide(BgMusic);
  bout::hide(enemyOff);
  bout::show(LevelComplete);
}

}  // namespace kb::opponent
