#pragma once
// Registers the fighter template with the replay package when the bout scene starts, so playback
// can recreate the fighter when the recording needs it; `ReplayBout` plays the bout so far.
#include "platform/core/Behaviour.h"

namespace kb {

class replay : public Behaviour {
 public:
  Handle<GameObject> appleBoxer;

  void start() override;
  void ReplayBout();

  template <class R>
  static void reflect(R& r) {
    r.field("appleBoxer", &replay::appleBoxer);
    r.op("ReplayBout", &replay::ReplayBout);
  }
};

}  // namespace kb
