#pragma once
// Where UI elements sit on the screen.
//
// Canvas space: units of the canvas's reference resolution, origin at the bottom-left, +y up (so
// things that fall on a canvas move down the screen). The canvas is scaled to the screen by
// min(screen.x / ref.x, screen.y / ref.y), which keeps the aspect; it then covers the whole screen,
// so along the longer side it is wider (or taller) than the reference and anchored elements keep
// to the screen's edges.
//
// An element's rectangle: its RectTransform's anchor picks a point in the parent's rectangle
// (0,0 bottom-left .. 1,1 top-right); the transform's localPosition (x, y) is the offset of the
// element's pivot from that point, in the parent's canvas units; `size` is the element's size,
// placed around the pivot. localScale (x, y) scales the element and everything under it about its
// pivot. With `fill` the element takes its parent's whole rectangle. An object without a
// RectTransform is a group: its parent's rectangle moved by its localPosition. Rotations are not
// laid out. Only the outermost canvas counts; a canvas inside another is a group. The children
// of an object with a GridLayout sit in its cells instead (GridLayout.h).
//
// Screen space: window pixels, origin at the top-left, +y down, as the frontend's pointer events
// give them.
#include <optional>

#include "platform/core/Math.h"

namespace kb {

class Canvas;
class GameObject;

struct ScreenRect {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;  // top-left corner and size in pixels
  bool contains(const Vec2& p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool operator==(const ScreenRect&) const = default;
};

// A rectangle in canvas units: bottom-left corner and size.
struct CanvasRect {
  Vec2 min{0.0f};
  Vec2 size{0.0f};
  bool operator==(const CanvasRect&) const = default;
};

class UiLayout {
 public:
  void setScreenSize(float w, float h);
  Vec2 screenSize() const { return screen_; }

  // The outermost canvas above (or on) the object; nullptr when it is not on a canvas.
  static Canvas* canvasOf(const GameObject& object);
  // Pixels per canvas unit of a canvas on this screen.
  float scaleOf(const Canvas& canvas) const;
  // The canvas's own rectangle in its units (the whole screen).
  CanvasRect canvasArea(const Canvas& canvas) const;

  // The object's rectangle in its canvas's units; empty when it is not on a canvas.
  std::optional<CanvasRect> canvasRect(const GameObject& object) const;
  // The same in screen pixels.
  std::optional<ScreenRect> screenRect(const GameObject& object) const;
  // Pixels per canvas unit for the object, its own and its parents' localScale included.
  std::optional<float> pixelScale(const GameObject& object) const;

  ScreenRect toScreen(const Canvas& canvas, const CanvasRect& r) const;
  Vec2 toCanvas(const Canvas& canvas, const Vec2& screenPoint) const;

  // Lays out a child in its parent's frame (rectangle plus accumulated scale).
  struct Frame {
    CanvasRect rect;
    Vec2 scale{1.0f};
  };
  static Frame childFrame(const Frame& parent, const GameObject& child);
  std::optional<Frame> frameOf(const GameObject& object) const;

 private:
  Vec2 screen_{1280.0f, 720.0f};
};

}  // namespace kb
