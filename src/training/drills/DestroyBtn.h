#pragma once
// A disposal volume that buzzes and removes whatever enters it, as long as some target
// ("DanceBtns") is still in the scene.
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace kb {

class DestroyBtn : public Behaviour {
 public:
  Handle<AudioSource> buzzSfx;

  void onTriggerEnter(Collider& other) override;

  template <class R>
  static void reflect(R& r) {
    r.field("buzzSfx", &DestroyBtn::buzzSfx);
  }
};

}  // namespace kb
