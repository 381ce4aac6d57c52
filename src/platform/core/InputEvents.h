#pragma once
// Input as it arrives from the frontend or the automation console, queued until phase 3 of the
// next frame. The UI/input system consumes it.
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace kb {

class GameObject;

struct PointerDown {
  int pointer = 0;
  Vec2 screen{0.0f};                // window pixels, used when `target` is empty
  Handle<GameObject> target;        // the control hit, when the sender already knows it
};
struct PointerUp {
  int pointer = 0;
};
struct PointerMove {
  int pointer = 0;
  Vec2 screen{0.0f};
};
struct KeyEvent {
  std::string key;  // "Escape", "Left", "A", ...
  bool down = true;
};
struct AxisEvent {
  std::string axis;  // "Horizontal"
  float value = 0.0f;
};

// Keyboard and gamepad menu navigation (UiSystem.h): move the focus, or press and release the
// focused button.
struct NavEvent {
  enum Kind { Up, Down, Left, Right, Next, Previous, Press, Release };
  Kind kind = Next;
};

using InputEvent = std::variant<PointerDown, PointerUp, PointerMove, KeyEvent, AxisEvent, NavEvent>;

class InputQueue {
 public:
  void push(InputEvent e) { events_.push_back(std::move(e)); }
  // Takes everything queued so far (events pushed while processing wait for the next frame).
  std::vector<InputEvent> take() {
    std::vector<InputEvent> out;
    out.swap(events_);
    return out;
  }
  bool empty() const { return events_.empty(); }

 private:
  std::vector<InputEvent> events_;
};

}  // namespace kb
