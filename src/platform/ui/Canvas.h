#pragma once
// The root of a user interface: its children are laid out in canvas units of a reference
// resolution, scaled to the screen keeping the aspect. A UI element's transform localPosition
// is its offset in canvas units from its anchor inside its parent's rectangle. Canvases with a
// higher sortOrder are drawn over (and take pointers before) lower ones; equal orders go by scene
// order, later on top.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1280.0f, 720.0f};
  int sortOrder = 0;

  template <class R>
  static void reflect(R& r) {
    r.field("referenceResolution", &Canvas::referenceResolution).field("sortOrder", &Canvas::sortOrder);
  }
};

// Where a UI element sits in its parent's rectangle: anchor and pivot as fractions (0..1, from
// the bottom-left), size in canvas units. Position is the transform's localPosition (x, y): the
// pivot's offset from the anchor. With `fill` the element covers its parent's rectangle (panels,
// dimmed backgrounds). The full rules are in UiLayout.h.
class RectTransform : public Component {
 public:
  Vec2 anchor{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size{100.0f, 100.0f};
  bool fill = false;

  template <class R>
  static void reflect(R& r) {
    r.field("anchor", &RectTransform::anchor)
        .field("pivot", &RectTransform::pivot)
        .field("size", &RectTransform::size)
        .field("fill", &RectTransform::fill);
  }
};

}  // namespace kb
