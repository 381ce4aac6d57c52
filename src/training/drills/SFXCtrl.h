#pragma once
// The scene-wide effect placer: drops a copy of one of its three effect templates at a point.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "presentation/effects/SFX.h"

namespace kb {

class SFXCtrl : public Behaviour {
 public:
  static inline Handle<SFXCtrl> instance;

  SFX sfx;

  void awake() override;

  // Game code calls these with a point; they take no part in bindings, whose arguments are
  // single texts or numbers.
  void ShowCoinSparkle(const Vec3& position);
  void EnemyExplosion(const Vec3& position);
  void ShowBulletSparkle(const Vec3& position);

  template <class R>
  static void reflect(R& r) {
    r.field("sfx", &SFXCtrl::sfx);
  }
};

}  // namespace kb
