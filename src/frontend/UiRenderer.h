#pragma once
// Draws the canvases of the scene as the UI system lays them out: image panels, buttons with
// their hover, pressed and disabled looks, sliders as bars, labels with rich text, and the few
// named pictures ("lock", "star", "glove", ...) the scenes ask for. Elements are drawn bottom
// first, in the UI system's order, so what is drawn on top is also what takes the pointer.
#include <set>

#include "frontend/UiBatch.h"
#include "platform/core/Math.h"

namespace kb {

class GameObject;
class UiSystem;
struct UiElement;

struct UiLook {
  std::set<const GameObject*> held;  // controls held by a pointer now
  Vec2 hover{-1.0f};                 // the mouse, in screen pixels (negative: none)
  bool mirrored = false;             // the left-handed layout: positions mirror left to right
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

// The nearest Button at or above the object (the disabled look reaches a button's children).
const class Button* buttonAbove(const GameObject& object);

}  // namespace kb
