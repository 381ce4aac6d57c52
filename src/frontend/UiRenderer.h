#pragma once
// Draws the canvases of the scene as the UI system lays them out: image panels, buttons with
// their hover, pressed and disabled looks, sliders as bars, labels with rich text, and the few
// named pictures ("lock", "star", "glove", ...) the scenes ask for. Elements are drawn bottom
// first, in the UI system's order, so what is drawn on top is also what takes the pointer.
#include <set>

#include "frontend/TextLayout.h"
#include "frontend/UiBatch.h"
#include "platform/ui/UiLayout.h"
#include "platform/core/Math.h"

namespace kb {

class GameObject;
class UiSystem;
struct UiElement;

struct UiLook {
  std::set<const GameObject*> held;  // controls held by a pointer now
  Vec2 hover{-1.0f};                 // the mouse, in screen pixels (negative: none)
  bool mirrored = false;             // the left-handed layout: the HUD mirrors left to right
  const GameObject* focus = nullptr; // the keyboard and gamepad focus, ringed (nullptr: not shown)
};

class UiRenderer {
 public:
  explicit UiRenderer(UiBatch& batch) : batch_(batch) {}
  // Adds every element to the batch (the caller flushes).
  void draw(const UiSystem& ui, const UiLook& look);
  int elementsDrawn() const { return drawn_; }

 private:
  void drawElement(const UiElement& e, const UiLook& look, const Vec2& screen);
  void drawSprite(const std::string& sprite, float x, float y, float w, float h, const Color& c);

  UiBatch& batch_;
  int drawn_ = 0;
};

// Whether the left-handed layout mirrors this canvas: the ones with hold controls (the bout's and
// training's HUD); menus keep their reading order.
bool mirrorsForLeftHand(const class Canvas& canvas);

// Where an element is drawn. In the left-handed layout each group of controls on the HUD (the
// outermost object under the canvas that does not cover the screen and holds a button or press
// control: a pad of controls, a single button) moves to the mirror place across the screen, and
// keeps its inside as it is, so "Left" stays left of "Right" within the movement pad (controls
// laid out one by one on a layer that covers the screen move as the block they make). The health
// bars, names and markers stay where they are.
ScreenRect displayedRect(const UiSystem& ui, const UiElement& e, bool mirrored);
// The control a pointer at `screen` presses as the HUD is drawn (UiSystem::hitTest's rules on the
// displayed rectangles); nullptr for none or a panel in the way.
GameObject* displayedHit(const UiSystem& ui, const Vec2& screen, bool mirrored);

// A label's text laid out to fit its box (a small margin at the sides), as it is drawn.
TextBlock fitLabel(const Font& font, const std::vector<TextRun>& runs, const ScreenRect& box, float pixelScale,
                   const std::string& align);

// The nearest Button at or above the object (the disabled look reaches a button's children).
const class Button* buttonAbove(const GameObject& object);

}  // namespace kb
