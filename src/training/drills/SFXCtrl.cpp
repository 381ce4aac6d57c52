/*
 * Three effect calls share one helper, which copies a template to a point with no rotation and
 * returns null when no copy was made. Only the coin call checks that result and logs it; the other
 * two then do nothing.
 */
#include "training/drills/SFXCtrl.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace kb {

namespace {
GameObject* placeCopy(const Handle<GameObject>& tmpl, const Vec3& position) {
  const GameObject* t = tmpl.get();
  if (!t) return nullptr;
  GameObject* copy = instantiate(*t);
  if (copy) {
    copy->transform().setPosition(position);
    copy->transform().setRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
  return copy;
}
}  // namespace

void SFXCtrl::awake() {
  // A controller that wakes later leaves the slot to the one already in it.
  if (!instance) instance = this;
}

void SFXCtrl::ShowCoinSparkle(const Vec3& position) {
  // A copy that could not be made ends up here too, not just an unassigned template.
  if (!placeCopy(sfx.sfx_coin_pickup, position))
    Log::write("you forgot to assign sfx coin pickup effect in the inspector");
}

void SFXCtrl::EnemyExplosion(const Vec3& position) { placeCopy(sfx.sfx_enemy_explosion, position); }

void SFXCtrl::ShowBulletSparkle(const Vec3& position) { placeCopy(sfx.sfx_bullet_pickup, position); }

}  // namespace kb
