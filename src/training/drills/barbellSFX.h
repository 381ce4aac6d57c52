#pragma once
// A barbell that clangs when something touches it while the player's limbs are in the scene.
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace kb {

class barbellSFX : public Behaviour {
 public:
  Handle<AudioSource> hitSFx;

  void onTriggerEnter(Collider& other) override;

  template <class R>
  static void reflect(R& r) {
    r.field("hitSFx", &barbellSFX::hitSFx);
  }
};

}  // namespace kb
