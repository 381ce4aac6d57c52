#pragma once
// Routes pointers (touches, the mouse, the automation console) to the controls they press.
//
// - Each pointer that goes down on a control keeps that control until it lifts, wherever it moves
//   meanwhile; several pointers hold several controls at once.
// - The control of a press is the nearest Button or PressControl on the object hit or above it
//   (a press on a button's label is a press on the button).
// - A PressControl gets press() when its pointer goes down and release() when that pointer lifts.
//   The release reaches the control that was pressed even if it was hidden meanwhile; a control
//   that was destroyed (its scene left, say) gets nothing.
// - A Button is tapped when the pointer lifts over the same button it went down on (for a pointer
//   the sender aimed at an object, as the console does, the lift counts as over it); the tap calls
//   Button::click(), which does nothing on a button that is not interactable. A button hidden
//   before the lift is not tapped.
// - A pointer that goes down again without having lifted first lifts (its lost release is sent).
// - Down and up of one pointer queued in the same frame (the console's "click") are handled in
//   that order within the frame: a tap for a button, press then release for a press control, so
//   the control's flag is already down again when behaviours next update.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace kb {

class GameObject;

class PointerRouter {
 public:
  // What lies under a screen point: the object hit (nullptr: nothing).
  using HitTest = std::function<GameObject*(const Vec2& screen)>;

  // `hit` is the object under the pointer or aimed at; `positional` says the pointer has a screen
  // position to check the lift against.
  void down(int pointer, GameObject* hit, const Vec2& screen, bool positional);
  void move(int pointer, const Vec2& screen);
  void up(int pointer, const HitTest& hitTest);

  // The behaviour types on the control each pointer holds.
  std::map<int, std::vector<std::string>> heldTypes() const;
  // Every pointer lets go without tapping: held controls get release() (a scene is ending).
  void releaseAll();

  // The control a pointer holds (nullptr: none, or it was destroyed).
  GameObject* held(int pointer) const;
  std::size_t pointerCount() const { return presses_.size(); }
  // Whether some pointer holds this control (for a pressed look).
  bool isHeld(const GameObject& control) const;

  // The nearest object at or above `hit` with a Button or PressControl.
  static GameObject* controlFor(GameObject* hit);

 private:
  struct Press {
    Handle<GameObject> control;
    bool positional = false;
    Vec2 screen{0.0f};
  };
  std::map<int, Press> presses_;
};

}  // namespace kb
