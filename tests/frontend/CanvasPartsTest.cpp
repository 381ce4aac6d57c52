// Each cell of the canvas is drawn by a program with only the parts of the pattern that reach it:
// a part left out where it does reach would cut a piece out of the emblem or the border.
#include <gtest/gtest.h>

#include "frontend/LitShading.h"

namespace kb {
namespace {

struct CellCase {
  const char* name;
  Vec2 lo, hi;
  int parts;
};

TEST(CanvasParts, EachCellGetsThePartsThatReachIt) {
  const CellCase cases[] = {
      {"the centre", {-0.3f, -0.3f}, {0.3f, 0.3f}, kCanvasEmblem},
      {"just inside the emblem's rim, on a diagonal", {1.3f, 1.3f}, {1.9f, 1.9f}, kCanvasEmblem},
      {"its nearest corner within a centimetre past the rim", {1.375f, 1.375f}, {2.0f, 2.0f}, kCanvasEmblem},
      {"clear of the emblem, on a diagonal", {1.4f, 1.4f}, {2.1f, 2.1f}, 0},
      {"between the emblem and the border", {2.0f, 2.0f}, {2.66f, 2.66f}, 0},
      {"beside the emblem on an axis", {1.96f, -0.3f}, {2.6f, 0.3f}, 0},
      {"short of the border", {4.0f, 0.0f}, {4.7f, 0.6f}, 0},
      {"within a centimetre of the border", {4.1f, 0.0f}, {4.745f, 0.6f}, kCanvasBorder},
      {"on the border, the far side", {-5.3f, -1.0f}, {-4.64f, -0.34f}, kCanvasBorder},
      {"a corner cell", {4.64f, 4.64f}, {5.3f, 5.3f}, kCanvasBorder},
      {"a strip across the whole canvas", {-0.3f, -5.3f}, {0.3f, 5.3f}, kCanvasWhole},
  };
  for (const CellCase& c : cases) EXPECT_EQ(canvasParts(c.lo, c.hi), c.parts) << c.name;
}

}  // namespace
}  // namespace kb
