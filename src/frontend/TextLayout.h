#pragma once
// Lays out the runs of a label into glyph quads: words wrap at the width of the label's
// rectangle, "\n" breaks a line, each line is aligned left, centre or right. Pure, so it is
// tested without a GPU.
#include <string>
#include <vector>

#include "frontend/Font.h"
#include "platform/core/Math.h"
#include "platform/ui/RichText.h"

namespace kb {

struct PlacedGlyph {
  float x = 0, y = 0, w = 0, h = 0;  // pixels, from the block's top-left, +y down
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  float size = 0;  // font pixel size (the edge's sharpness depends on it)
  Color color{1.0f};
};

struct TextBlock {
  std::vector<PlacedGlyph> glyphs;
  float width = 0;   // widest line
  float height = 0;  // all lines
  int lines = 0;
};

// `pixelScale` turns the runs' sizes (canvas units) into pixels; `maxWidth` <= 0 never wraps.
TextBlock layoutText(const Font& font, const std::vector<TextRun>& runs, float pixelScale, float maxWidth,
                     const std::string& align);

// The text of a box (a label, a button, an ad's headline) that fits it whatever the screen: it
// wraps at the box's width and, where the lines are still too tall or a word too wide, shrinks
// until they are not. It never spills over the box.
TextBlock fitText(const Font& font, const std::vector<TextRun>& runs, float pixelScale, float boxWidth,
                  float boxHeight, const std::string& align);

}  // namespace kb
