#pragma once
// Moves on to the scene named in `BuilNameIdex` by itself, a fixed time after the scene starts:
// the training intro after 3 seconds, the tutorial after 12. A button may call `Trainng` early.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

namespace kb {

template <int Seconds>
class SceneAfterDelay : public Behaviour {
 public:
  static constexpr double kDelay = Seconds;

  std::string BuilNameIdex;  // a scene name, despite the field's name

  void start() override { invoke("Trainng", kDelay); }
  void Trainng() { Scenes::load(BuilNameIdex); }

  template <class R>
  static void reflect(R& r) {
    r.field("BuilNameIdex", &SceneAfterDelay::BuilNameIdex);
    r.op("Trainng", &SceneAfterDelay::Trainng);
  }
};

using Training = SceneAfterDelay<3>;
using Tutorial = SceneAfterDelay<12>;

}  // namespace kb
