#pragma once
// The UI and input facility: lays out canvases on the screen, hit-tests pointers and routes them
// to buttons and press controls, and feeds keys and axes to Input. Installed with
// installUiSystem(engine).
//
// Phase 3 of each frame takes the engine's input queue in arrival order:
//   PointerDown  with a target (the console): the target's control; else the top-most control
//                under the screen position (see hitTest)
//   PointerMove  the pointer's position, for the tap check at its lift
//   PointerUp    the release and the tap go to what this pointer pressed (PointerRouter.h)
//   KeyEvent     Input::keyEvent; "Escape" is the back key (the frontend maps gamepad B/back to it):
//                while a button marked backKey can be tapped (backButton) the back key taps it
//                and the game does not see the key, so the back key closes the top-most panel,
//                pauses and resumes the bout, and goes back a screen, and never erases progress
//                any other key down taps the top-most button marked anyKey (anyKeyButton)
//   NavEvent     moves the keyboard and gamepad focus (FocusNavigator.h), or presses and lets go
//                of the focused button as a finger would
//   AxisEvent    Input::setAxis ("Horizontal", -1..1; the frontend sends arrow keys, A/D and the
//                gamepad stick as this axis)
// Input::beginFrame() runs first, so Input::keyDown() is true during the frame a key went down.
//
// When a scene ends, every control a pointer holds is released with it (a hold control's flag
// never outlives its scene); the frontend presses the new scene's control of the same action for
// a key or finger that is still down (scene listeners).
//
// The screen size is in the same pixels as the frontend's pointer positions (default 1280x720).
// Pointer ids belong to their sender: the console numbers its pointers from 1, so the frontend
// keeps to ids of its own (say the mouse as 0 and touches from 1000 on).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/input/PointerRouter.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/UiLayout.h"

namespace kb {

class Button;
class Canvas;
class Engine;
class GameObject;

// One element on a canvas, in drawing order, for the renderer.
struct UiElement {
  GameObject* object = nullptr;
  const Canvas* canvas = nullptr;
  ScreenRect rect;
  float pixelScale = 1.0f;  // pixels per canvas unit here (for font sizes and borders)
};

class UiSystem : public EngineSystem {
 public:
  explicit UiSystem(Engine& engine);

  // The UI system of the running engine, if one is installed.
  static UiSystem* current();

  void setScreenSize(int w, int h) { layout_.setScreenSize(static_cast<float>(w), static_cast<float>(h)); }
  Vec2 screenSize() const { return layout_.screenSize(); }
  const UiLayout& layout() const { return layout_; }

  // The object's rectangle in screen pixels; empty when it is not on a canvas.
  std::optional<ScreenRect> screenRect(const GameObject& object) const;

  // Every active object on every active canvas, bottom first: canvases by sortOrder (equal orders
  // in scene order), within a canvas depth-first with parents under children and later siblings
  // over earlier ones. The canvas objects themselves are left out.
  std::vector<UiElement> elements() const;

  // The control a pointer at `screen` presses: the top-most element under it that takes pointers
  // (a Button, a PressControl, or an Image with raycastTarget), then the nearest Button or
  // PressControl at or above it. An image on top with no control above it blocks what is beneath
  // (a panel over the bout's buttons), so the answer is nullptr then.
  GameObject* hitTest(const Vec2& screen) const;
  // The top-most element under `screen` that takes pointers, control or not.
  GameObject* topTarget(const Vec2& screen) const;

  // Whether a finger could tap this control now: it is active and the top-most element under its
  // middle leads to it (no panel's backdrop covers it).
  bool reachable(const GameObject& control) const;
  // The button the back key taps now: the top-most reachable, interactable Button marked
  // backKey; nullptr when there is none (the game then sees the key).
  GameObject* backButton() const;
  // The button any other key taps now: the top-most reachable one marked anyKey.
  GameObject* anyKeyButton() const;

  // The keyboard and gamepad focus, and whether its mark is shown (from the first navigation key
  // until the next touch or click).
  GameObject* focus() { return focus_.focus(); }
  bool focusShown() const { return focusShown_; }
  const FocusNavigator& navigator() const { return focus_; }

  // Called after each scene load, once the new scene is live, with the behaviour types of the
  // control each pointer held when the old scene ended (those controls have let go).
  using SceneListener = std::function<void(const std::map<int, std::vector<std::string>>& heldTypes)>;
  int addSceneListener(SceneListener listener);
  void removeSceneListener(int id);

  PointerRouter& pointers() { return router_; }

  void processInput() override;
  void sceneUnloading(Scene& scene) override;
  void sceneLoaded(Scene& scene) override;

 private:
  void backKey(bool down);
  GameObject* topButton(bool (*wanted)(const Button&)) const;
  void navigate(NavEvent::Kind kind);

  Engine& engine_;
  UiLayout layout_;
  PointerRouter router_;
  FocusNavigator focus_{*this};
  bool focusShown_ = false;
  bool backTaken_ = false;
  std::uint64_t anyKeyFrame_ = ~0ull;  // the frame a key tapped an anyKey button: no focus moves then  // the back key went down on a button: its release is the button's too
  std::map<int, SceneListener> sceneListeners_;
  std::map<int, std::vector<std::string>> heldAtUnload_;
  int nextListener_ = 1;
};

}  // namespace kb
