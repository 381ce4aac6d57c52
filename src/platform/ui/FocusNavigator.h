#pragma once
// Keyboard and gamepad focus on the UI: which button Return or the pad's A taps, moved by the
// arrows, the D-pad and Tab.
//
// - The buttons that can take focus are those a finger could tap now (UiSystem::reachable): a
//   panel's dimmed backdrop takes its screen's buttons out until it closes. A button that is not
//   interactable takes focus only when a tap on it says something (refused listeners).
// - The first focus of a screen or panel is its button marked firstFocus (the top-most one), else
//   the first in reading order. When the focused button can no longer be tapped (its panel closed,
//   a panel opened over it) the focus goes back to the one it had before, else to the first focus.
// - A direction moves to the nearest button that way (distance along it plus half the distance
//   across it); Next and Previous go through the buttons in the scene's order (a column before
//   the next), round and round.
#include <vector>

#include "platform/core/InputEvents.h"
#include "platform/core/Object.h"

namespace kb {

class GameObject;
class UiSystem;

class FocusNavigator {
 public:
  explicit FocusNavigator(const UiSystem& ui) : ui_(ui) {}

  // The focused button, chosen again when it can no longer take focus; nullptr: none on screen.
  GameObject* focus();
  // Moves the focus (Up, Down, Left, Right, Next, Previous).
  void move(NavEvent::Kind kind);
  // The buttons that can take focus now, in the scene's (drawing) order.
  std::vector<GameObject*> focusable() const;

 private:
  bool canFocus(const GameObject& o) const;
  GameObject* firstFocus(const std::vector<GameObject*>& all) const;

  const UiSystem& ui_;
  Handle<GameObject> focus_;
  Handle<GameObject> behind_;  // the focus before a panel took it
  bool moved_ = false;         // the player moved it (else it follows the first focus)
};

}  // namespace kb
