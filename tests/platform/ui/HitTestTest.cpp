// Which control a pointer at a screen position presses.
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace kb {
namespace {

using test::UiFixture;
using HitTest = UiFixture;

TEST_F(HitTest, PicksTheTopMostControl) {
  GameObject* low = canvas("Low", {1280, 720}, 0);
  GameObject* high = canvas("High", {1280, 720}, 5);
  GameObject* later = canvas("Later", {1280, 720}, 0);
  Button* under = button(low, "Under", {200, 200});
  Button* earlier = button(later, "Earlier", {600, 200});
  Button* overIt = button(later, "OverIt", {620, 200});  // a later sibling is on top
  PressControl* hold = pressControl(high, "Hold", {200, 200});
  Button* alone = button(low, "Alone", {1000, 600});

  struct Case {
    Vec2 at;
    GameObject* expect;
  };
  const Case cases[] = {
      {{200, 520}, &hold->gameObject()},     // higher sortOrder wins over the canvas below
      {{560, 520}, &earlier->gameObject()},  // only the earlier button is there
      {{610, 520}, &overIt->gameObject()},   // overlapped: the later sibling
      {{1000, 120}, &alone->gameObject()},
      {{100, 100}, nullptr},                 // empty screen
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.at.x << "," << k.at.y);
    EXPECT_EQ(ui->hitTest(k.at), k.expect);
  }

  // Hidden controls are not hit: the one beneath is.
  hold->gameObject().setActive(false);
  EXPECT_EQ(ui->hitTest({200, 520}), &under->gameObject());
  // A canvas sorted equal but later in the scene is over an earlier one.
  Button* clash = button(later, "Clash", {200, 200});
  EXPECT_EQ(ui->hitTest({200, 520}), &clash->gameObject());
}

TEST_F(HitTest, ChildrenPressTheirButtonAndPanelsBlockWhatIsBeneath) {
  GameObject* c = canvas("HUD");
  Button* b = button(c, "Start", {640, 360}, {300, 100});
  GameObject* caption = element(&b->gameObject(), "Caption", {0.5f, 0.5f}, {0.5f, 0.5f}, {280, 80});
  caption->addComponent<Image>();
  EXPECT_EQ(ui->topTarget({640, 360}), caption);
  EXPECT_EQ(ui->hitTest({640, 360}), &b->gameObject());

  GameObject* panel = t.scene().createObject("Panel", c);
  panel->addComponent<RectTransform>()->fill = true;
  auto* img = panel->addComponent<Image>();
  EXPECT_EQ(ui->hitTest({640, 360}), nullptr);
  img->raycastTarget = false;  // a see-through overlay lets presses pass
  EXPECT_EQ(ui->hitTest({640, 360}), &b->gameObject());
}

TEST_F(HitTest, FollowsTheScreenSize) {
  GameObject* c = canvas("HUD");
  Button* corner = element(c, "Corner", {1, 0}, {1, 0}, {100, 100})->addComponent<Button>();
  ui->setScreenSize(1280, 720);
  EXPECT_EQ(ui->hitTest({1250, 700}), &corner->gameObject());
  ui->setScreenSize(640, 360);  // half size: the corner button is 50 pixels now
  EXPECT_EQ(ui->hitTest({1250, 700}), nullptr);
  EXPECT_EQ(ui->hitTest({620, 340}), &corner->gameObject());
  EXPECT_EQ(ui->hitTest({580, 340}), nullptr);
}

}  // namespace
}  // namespace kb
