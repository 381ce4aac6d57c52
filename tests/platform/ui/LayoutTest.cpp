// Canvas layout: anchors, pivots and offsets at two screen sizes; scaling keeps the aspect.
#include <gtest/gtest.h>

#include <algorithm>

#include "UiFixture.h"
#include "platform/ui/GridLayout.h"

namespace kb {
namespace {

using test::UiFixture;
using Layout = UiFixture;

TEST_F(Layout, AnchoredElementsFollowTheirCornersAtTwoScreenSizes) {
  GameObject* c = canvas("HUD");
  // Screen rectangles are in pixels from the top-left; canvas offsets are from the anchor, +y up.
  GameObject* topLeft = element(c, "Pause", {0, 1}, {0, 1}, {80, 40}, {10, -10});
  GameObject* bottomRight = element(c, "Jab", {1, 0}, {1, 0}, {100, 100}, {-20, 20});
  GameObject* centre = element(c, "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 50}, {0, 100});

  struct Case {
    int w, h;
    ScreenRect pause, jab, title;
  };
  const Case cases[] = {
      // The reference resolution: one pixel per unit.
      {1280, 720, {10, 10, 80, 40}, {1160, 600, 100, 100}, {540, 235, 200, 50}},
      // A wider screen: scale min(1920/1280, 540/720) = 0.75 keeps the aspect, the canvas is
      // 2560 units wide, and the corner elements keep to the screen's corners.
      {1920, 540, {7.5f, 7.5f, 60, 30}, {1830, 450, 75, 75}, {885, 176.25f, 150, 37.5f}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.w);
    ui->setScreenSize(k.w, k.h);
    EXPECT_EQ(*ui->screenRect(*topLeft), k.pause);
    EXPECT_EQ(*ui->screenRect(*bottomRight), k.jab);
    EXPECT_EQ(*ui->screenRect(*centre), k.title);
  }
}

TEST_F(Layout, ChildrenSitInTheirParentsRectangleAndShareItsScale) {
  ui->setScreenSize(1280, 720);
  GameObject* c = canvas("HUD");
  GameObject* panel = element(c, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200});
  GameObject* corner = element(panel, "Close", {1, 1}, {1, 1}, {40, 40});
  EXPECT_EQ(*ui->screenRect(*corner), (ScreenRect{800, 260, 40, 40}));

  // A scaled parent scales its children about its pivot, offsets included.
  panel->transform().localScale = Vec3(0.5f);
  EXPECT_EQ(*ui->screenRect(*panel), (ScreenRect{540, 310, 200, 100}));
  EXPECT_EQ(*ui->screenRect(*corner), (ScreenRect{720, 310, 20, 20}));

  // A filling element takes its parent's rectangle; a group without a RectTransform is its
  // parent's rectangle moved by its offset.
  GameObject* dim = t.scene().createObject("Dim", c);
  dim->addComponent<RectTransform>()->fill = true;
  EXPECT_EQ(*ui->screenRect(*dim), (ScreenRect{0, 0, 1280, 720}));
  GameObject* group = t.scene().createObject("Group", c);
  group->transform().localPosition = Vec3(100, 50, 0);
  GameObject* inGroup = element(group, "Item", {0, 0}, {0, 0}, {10, 10});
  EXPECT_EQ(*ui->screenRect(*inGroup), (ScreenRect{100, 660, 10, 10}));
}

TEST_F(Layout, AGridPlacesCopiesInReadingOrderSkippingHiddenOnes) {
  GameObject* c = canvas("Menu");
  GameObject* list = element(c, "List", {0, 1}, {0, 1}, {500, 400});  // top-left corner of the screen
  auto* grid = list->addComponent<GridLayout>();
  grid->columns = 3;
  grid->cellSize = {100, 50};
  grid->spacing = {10, 20};
  grid->padding = {5, 5};
  GameObject* tmpl = element(c, "LevelButton", {0.5f, 0.5f}, {0.5f, 0.5f}, {999, 999}, {300, 300});
  std::vector<GameObject*> copies;
  for (int i = 0; i < 5; ++i) copies.push_back(t.engine().instantiate(*tmpl, list));
  copies[1]->setActive(false);  // hidden entries leave no gap
  EXPECT_EQ(*ui->screenRect(*copies[0]), (ScreenRect{5, 5, 100, 50}));
  EXPECT_EQ(*ui->screenRect(*copies[2]), (ScreenRect{115, 5, 100, 50}));
  EXPECT_EQ(*ui->screenRect(*copies[3]), (ScreenRect{225, 5, 100, 50}));
  EXPECT_EQ(*ui->screenRect(*copies[4]), (ScreenRect{5, 75, 100, 50}));  // second row
  // The draw list agrees with the single look-up.
  const auto all = ui->elements();
  auto it = std::find_if(all.begin(), all.end(), [&](const UiElement& e) { return e.object == copies[4]; });
  ASSERT_NE(it, all.end());
  EXPECT_EQ(it->rect, (ScreenRect{5, 75, 100, 50}));
}

TEST_F(Layout, ObjectsOffCanvasHaveNoRectangle) {
  GameObject* o = t.scene().createObject("Fighter");
  EXPECT_FALSE(ui->screenRect(*o).has_value());
}

}  // namespace
}  // namespace kb
