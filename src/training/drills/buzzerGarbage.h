#pragma once
// A disposal volume that buzzes when a missed target ("DanceBtns") falls into it; it removes
// nothing.
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace kb {

class buzzerGarbage : public Behaviour {
 public:
  Handle<AudioSource> buzzSfx;  // replaced at start by the audio source of this object

  void start() override;
  void onTriggerEnter(Collider& other) override;

  template <class R>
  static void reflect(R& r) {
    r.field("buzzSfx", &buzzerGarbage::buzzSfx);
  }
};

}  // namespace kb
