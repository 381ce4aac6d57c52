#pragma once
// Turns what SDL reports into the engine's input, so the game sees one kind of input whatever
// the player holds:
// - the mouse and every finger on a touch screen are pointers (several at once) that the UI
//   system hit-tests;
// - keys and gamepad buttons press the on-screen control they stand for, found by its behaviour
//   (the hold controls: walkForwardController, LeftPivot, Block, ...) or by the operation it is
//   bound to (the attack buttons: fighterController.Lpunch, ...), as a pointer aimed at it;
// - arrows, A/D and the left stick are the "Horizontal" axis; Escape, and the gamepad's Start and
//   Back, are the back key "Escape"; in a bout Escape and Start press the pause button (and the
//   resume button while paused) instead.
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

// The key map: SDL key code to action. Arrows and WASD walk and pivot, Q/E step, J K L U I O are
// the six attacks, Space and the Shift keys the three held guards, P the tapped right guard (Parry).
const std::map<SDL_Keycode, ControlAction>& keyActions();
// The control of the running scene an action presses (active ones only); nullptr when the scene
// has none (menus have no fight controls).
GameObject* findControl(const Scene& scene, const ControlAction& action);

class InputMapper {
 public:
  explicit InputMapper(Engine& engine);

  // `scale` turns window coordinates into drawable pixels (HiDPI); `screen` is the drawable size.
  void handle(const SDL_Event& e, const Vec2& scale, const Vec2& screen);
  // The left-handed layout: pointers over the mirrored HUD press what is drawn there.
  void setMirrored(bool m) { mirrored_ = m; }

  // Controls held now by this frontend's pointers, for the pressed look.
  std::set<const GameObject*> heldControls() const;
  Vec2 mouse() const { return mouse_; }
  bool mouseInside() const { return mouseInside_; }

 private:
  void pressAction(int pointer, const ControlAction& action, bool down);
  void pointerDown(int pointer, const Vec2& screen);
  void pushAxis();
  Vec2 toScreen(float x, float y, const Vec2& scale) const;
  void gamepadButton(int button, bool down);
  void escape(bool down);
  void gamepadAxis(int axis, float value);

  Engine& engine_;
  bool mirrored_ = false;
  Vec2 screen_{1280.0f, 720.0f};
  Vec2 mouse_{-1.0f};
  bool mouseInside_ = false;
  bool mouseDown_ = false;
  bool escapePressed_ = false;  // Escape or Start is holding down the pause or resume button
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
