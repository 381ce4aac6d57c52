#pragma once
// The three effect templates a scene hands to its effect placer (SFXCtrl): a plain record edited
// as part of the behaviour that holds it, not a behaviour of its own. Each field names a template
// ("@CoinSparkle") or a scene object to copy; any of them may be left empty.
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace kb {

struct SFX {
  Handle<GameObject> sfx_coin_pickup;
  Handle<GameObject> sfx_bullet_pickup;
  Handle<GameObject> sfx_enemy_explosion;

  template <class R>
  static void reflect(R& r) {
    r.field("sfx_coin_pickup", &SFX::sfx_coin_pickup)
        .field("sfx_bullet_pickup", &SFX::sfx_bullet_pickup)
        .field("sfx_enemy_explosion", &SFX::sfx_enemy_explosion);
  }
};

}  // namespace kb
