#pragma once
// A button: a tap calls its bound operations (from the scene) and its listeners (added in code)
// in that order. A button that is not interactable shows a disabled look, and a tap on it calls
// only its refused listeners (a locked match saying what unlocks it).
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
  // The back key taps this button while it is the top-most one a finger could tap: a panel's
  // Close or Cancel, a screen's Back, the bout's pause and resume. Never set on a button that
  // erases or changes saved progress.
  bool backKey = false;
  // Keyboard and gamepad focus starts here when its screen or panel comes up.
  bool firstFocus = false;
  // Any key but the back key taps it while it can be tapped: a screen that only shows text goes
  // on at a key as at a tap anywhere on it.
  bool anyKey = false;
  Color tint() const { return interactable ? Color(1.0f) : disabledTint; }

  void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void removeAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }
  void addRefusedListener(std::function<void()> listener) { refused_.push_back(std::move(listener)); }
  bool hasRefusedListeners() const { return !refused_.empty(); }
  // A tap: the bindings and listeners when interactable, else the refused listeners.
  void click();

  template <class R>
  static void reflect(R& r) {
    r.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("disabledTint", &Button::disabledTint)
        .field("backKey", &Button::backKey)
        .field("firstFocus", &Button::firstFocus)
        .field("anyKey", &Button::anyKey);
    r.op("Click", &Button::click);
  }

 private:
  std::vector<std::function<void()>> listeners_;
  std::vector<std::function<void()>> refused_;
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
