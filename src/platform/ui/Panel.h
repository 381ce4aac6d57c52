#pragma once
// A panel that buttons open and close (the question before progress is erased, the settings):
// Show and Hide set its object active or not. What lies under an open panel cannot be tapped
// while the panel's dimmed backdrop covers it (UiSystem::hitTest).
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace kb {

class Panel : public Component {
 public:
  void show() { gameObject().setActive(true); }
  void hide() { gameObject().setActive(false); }

  template <class R>
  static void reflect(R& r) {
    r.op("Show", &Panel::show).op("Hide", &Panel::hide);
  }
};

}  // namespace kb
