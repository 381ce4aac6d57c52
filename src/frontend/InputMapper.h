#pragma once
// Turns what SDL reports into the engine's input, so the game sees one kind of input whatever
// the player holds:
// - the mouse and every finger on a touch screen are pointers (several at once) that the UI
//   system hit-tests;
// - keys and gamepad buttons press the on-screen control they stand for, found by its behaviour
//   (the hold controls: walkForwardController, LeftPivot, Block, ...) or by the operation it is
//   bound to (the attack buttons: fighterController.Lpunch, ...), as a pointer aimed at it; only
//   a control a finger could tap now counts (none under a pause or end panel);
// - where a key or pad button has no such control (menus, panels) the arrows, Tab, the D-pad,
//   Return, Space and the pad's A move and press the focus instead;
// - arrows, A/D and the left stick are the "Horizontal" axis; Escape, Android's back, and the
//   gamepad's Start, Back and (where there is no uppercut to throw) B are the back key "Escape",
//   which the UI system gives to the top-most back button (the bout's pause and resume, a panel's
//   Close or Cancel, a screen's Back);
// - when a scene ends its held controls let go; a key, pad button, stick or finger still down
//   presses the new scene's control of the same action, and letting go of it releases that.
#include <SDL.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace kb {

class Engine;
class GameObject;
class Scene;

// What a key or button stands for: a hold control by its behaviour's type, or a control bound to
// an operation (a tap of a Button, a hold of a PressControl).
struct ControlAction {
  const char* behaviour = nullptr;  // e.g. "walkForwardController"
  const char* op = nullptr;         // e.g. "Lpunch"
};

// The key map: SDL key code to action, from the keyboard's bindings (platform/input/KeyBindings.h).
const std::map<SDL_Keycode, ControlAction>& keyActions();
// The control of the running scene an action presses (active ones only); nullptr when the scene
// has none (menus have no fight controls).
GameObject* findControl(const Scene& scene, const ControlAction& action);

class InputMapper {
 public:
  explicit InputMapper(Engine& engine);
  ~InputMapper();
  InputMapper(const InputMapper&) = delete;
  InputMapper& operator=(const InputMapper&) = delete;

  // `scale` turns window coordinates into drawable pixels (HiDPI); `screen` is the drawable size.
  void handle(const SDL_Event& e, const Vec2& scale, const Vec2& screen);
  // The left-handed layout: pointers over the mirrored HUD press what is drawn there.
  void setMirrored(bool m) { mirrored_ = m; }

  // Controls held now by this frontend's pointers, for the pressed look.
  std::set<const GameObject*> heldControls() const;
  Vec2 mouse() const { return mouse_; }
  bool mouseInside() const { return mouseInside_; }

 private:
  // Presses (or lets go of) the action's control; false when the scene has none to press.
  bool pressAction(int pointer, const ControlAction& action, bool down);
  // A physical key or button that stands for `action`: its control, or else the focus (`nav`).
  void physical(int pointer, const ControlAction* action, bool down, int nav);
  void pointerDown(int pointer, const Vec2& screen);
  void pointerUp(int pointer);
  void pushAxis();
  Vec2 toScreen(float x, float y, const Vec2& scale) const;
  void gamepadButton(int button, bool down);
  void back(int pointer, bool down);
  void gamepadAxis(int axis, float value);
  void sceneChanged(const std::map<int, std::vector<std::string>>& heldTypes);

  static constexpr int kNoNav = -1;

  Engine& engine_;
  bool mirrored_ = false;
  Vec2 screen_{1280.0f, 720.0f};
  Vec2 mouse_{-1.0f};
  bool mouseInside_ = false;
  bool mouseDown_ = false;
  std::set<int> backDown_;  // the keys and buttons holding the back key down
  int sceneListener_ = 0;
  // What each key, pad button, stick or finger still down stands for (hold controls are pressed
  // again in the next scene); a nav key's focus kind while it went to the focus.
  std::map<int, const ControlAction*> held_;
  std::map<int, int> navHeld_;
  std::map<SDL_FingerID, int> fingers_;
  int nextFinger_ = 1;
  std::set<int> pointersDown_;  // every pointer id this mapper pressed and has not lifted
  float keyAxis_[2] = {0, 0};   // left, right keys held (0/1)
  float stickAxis_ = 0.0f;
  float lastAxis_ = 0.0f;
  std::map<int, bool> stickHolds_;  // gamepad pointer id -> held through a stick or trigger
  std::vector<SDL_GameController*> pads_;
};

}  // namespace kb
