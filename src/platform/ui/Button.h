#pragma once
// A button: a tap calls its bound operations (from the scene) and its listeners (added in code)
// in that order. A button that is not interactable shows a disabled look and ignores taps.
#include <functional>
#include <vector>

#include "platform/core/Binding.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class Button : public Component {
 public:
  bool interactable = true;
  std::vector<Binding> onClick;
  // The disabled look: the renderer multiplies the button's image (and its children) by this
  // while the button is not interactable.
  Color disabledTint{0.6f, 0.6f, 0.6f, 0.5f};
  Color tint() const { return interactable ? Color(1.0f) : disabledTint; }

  void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void removeAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }
  // A tap: nothing happens when not interactable.
  void click();

  template <class R>
  static void reflect(R& r) {
    r.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("disabledTint", &Button::disabledTint);
    r.op("Click", &Button::click);
  }

 private:
  std::vector<std::function<void()>> listeners_;
};

// A control that is held: press and release go to the behaviours of its object
// (onPointerDown/onPointerUp) and to its bound operations.
class PressControl : public Component {
 public:
  std::vector<Binding> onPress;
  std::vector<Binding> onRelease;
  bool held() const { return held_; }

  void press();
  void release();

  template <class R>
  static void reflect(R& r) {
    r.field("onPress", &PressControl::onPress)
        .field("onRelease", &PressControl::onRelease)
        .readOnly("held", [](const PressControl& p) { return p.held(); });
  }

 private:
  bool held_ = false;
};

}  // namespace kb
