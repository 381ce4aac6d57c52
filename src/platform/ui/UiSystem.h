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
//   KeyEvent     Input::keyEvent; "Escape" is the back key (the frontend maps gamepad B/back to it)
//   AxisEvent    Input::setAxis ("Horizontal", -1..1; the frontend sends arrow keys, A/D and the
//                gamepad stick as this axis)
// Input::beginFrame() runs first, so Input::keyDown() is true during the frame a key went down.
//
// The screen size is in the same pixels as the frontend's pointer positions (default 1280x720).
// Pointer ids belong to their sender: the console numbers its pointers from 1, so the frontend
// keeps to ids of its own (say the mouse as 0 and touches from 1000 on).
#include <optional>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/input/PointerRouter.h"
#include "platform/ui/UiLayout.h"

namespace kb {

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

  PointerRouter& pointers() { return router_; }

  void processInput() override;

 private:
  Engine& engine_;
  UiLayout layout_;
  PointerRouter router_;
};

}  // namespace kb
