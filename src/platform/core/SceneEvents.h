#pragma once
// Operations a scene calls on its own, bound by name like a button's: when the object starts
// (the scene has begun, or the object was first shown) and when it is destroyed (its scene ends).
//   { "type": "SceneEvents", "onStart": [{"target": "Ads#AdController", "op": "requestBanner"}] }
// A behaviour called at start has started first, whatever the order of the components (see
// Binding::invoke).
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Binding.h"

namespace kb {

class SceneEvents : public Behaviour {
 public:
  std::vector<Binding> onStart;
  std::vector<Binding> onDestroyed;

  void start() override {
    const auto bindings = onStart;
    for (const auto& b : bindings) b.invoke();
  }
  void onDestroy() override {
    const auto bindings = onDestroyed;
    for (const auto& b : bindings) b.invoke();
  }

  template <class R>
  static void reflect(R& r) {
    r.field("onStart", &SceneEvents::onStart).field("onDestroyed", &SceneEvents::onDestroyed);
  }
};

}  // namespace kb
