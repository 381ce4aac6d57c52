#pragma once
// Arranges the active children of its object in a grid, in reading order (left to right, then
// downwards) from the top-left of the object's rectangle: `columns` per row (1: a vertical list),
// each child in a cell of `cellSize` canvas units, `spacing` between cells, `padding` from the
// top-left edges. A child's cell replaces its own anchor, size and localPosition; its localScale
// still scales it about the cell's centre. Lists built at run time (level select buttons copied
// from a template) lay themselves out this way.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class GridLayout : public Component {
 public:
  int columns = 1;
  Vec2 cellSize{200.0f, 80.0f};
  Vec2 spacing{10.0f, 10.0f};
  Vec2 padding{0.0f, 0.0f};

  template <class R>
  static void reflect(R& r) {
    r.field("columns", &GridLayout::columns)
        .field("cellSize", &GridLayout::cellSize)
        .field("spacing", &GridLayout::spacing)
        .field("padding", &GridLayout::padding);
  }
};

}  // namespace kb
