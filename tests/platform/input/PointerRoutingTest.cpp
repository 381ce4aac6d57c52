// Pointers from the frontend (screen positions) and the console (targets), routed in phase 3.
#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/ui/UiFixture.h"

namespace kb {
namespace {

// A hold control as the bout uses them: a flag up while pressed; update samples it.
struct Holder : Behaviour {
  bool held = false;
  int downs = 0, ups = 0;
  std::vector<bool> seenAtUpdate;
  void onPointerDown() override {
    held = true;
    ++downs;
  }
  void onPointerUp() override {
    held = false;
    ++ups;
  }
  void update() override { seenAtUpdate.push_back(held); }
};

class Pointers : public test::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    test::TestEngine::reg<Holder>("Holder");
    hud = canvas("HUD");
  }
  Holder* holdControl(const std::string& name, Vec2 center) {
    return pressControl(hud, name, center)->gameObject().addComponent<Holder>();
  }
  // Canvas (x, y up) to screen pixels on the default 1280x720 screen.
  static Vec2 at(Vec2 canvasPoint) { return {canvasPoint.x, 720.0f - canvasPoint.y}; }
  void push(InputEvent e) { t.engine().input().push(std::move(e)); }
  // From the frontend: a screen position. From the console: an object aimed at.
  static PointerDown down(int id, Vec2 screen) {
    PointerDown d;
    d.pointer = id;
    d.screen = screen;
    return d;
  }
  static PointerDown aimed(int id, GameObject* target) {
    PointerDown d;
    d.pointer = id;
    d.target = Handle<GameObject>(target);
    return d;
  }

  GameObject* hud = nullptr;
};

TEST_F(Pointers, TwoPointersHoldTwoControlsAndEachReleaseReachesItsOwn) {
  Holder* forward = holdControl("Forward", {100, 100});
  Holder* guard = holdControl("Guard", {400, 100});
  push(down(1, at({100, 100})));
  push(down(2, at({400, 100})));
  t.step();
  EXPECT_TRUE(forward->held);
  EXPECT_TRUE(guard->held);

  // Pointer 1 wanders over the other control and off the screen's controls: it keeps its own.
  push(PointerMove{1, at({400, 100})});
  push(PointerMove{1, at({900, 600})});
  t.step();
  EXPECT_EQ(ui->pointers().held(1), &forward->gameObject());

  push(PointerUp{2});
  t.step();
  EXPECT_TRUE(forward->held);
  EXPECT_FALSE(guard->held);
  push(PointerUp{1});
  t.step();
  EXPECT_FALSE(forward->held);
  EXPECT_EQ(forward->downs, 1);
  EXPECT_EQ(forward->ups, 1);
  EXPECT_EQ(guard->downs, 1);
  EXPECT_EQ(guard->ups, 1);
}

TEST_F(Pointers, ButtonsAreTappedByDownAndUpOnTheSameButton) {
  Button* play = button(hud, "Play", {300, 300});
  Button* quit = button(hud, "Quit", {600, 300});
  int plays = 0, quits = 0;
  play->addListener([&] { ++plays; });
  quit->addListener([&] { ++quits; });

  push(down(1, at({300, 300})));
  t.step();
  EXPECT_EQ(plays, 0);  // a tap is complete only when the pointer lifts
  EXPECT_TRUE(ui->pointers().isHeld(play->gameObject()));
  push(PointerUp{1});
  t.step();
  EXPECT_EQ(plays, 1);

  // Down on one button, lifted over another or over nothing: no tap anywhere.
  push(down(1, at({300, 300})));
  push(PointerMove{1, at({600, 300})});
  push(PointerUp{1});
  push(down(2, at({300, 300})));
  push(PointerMove{2, at({1000, 600})});
  push(PointerUp{2});
  // Moved off and back before lifting: a tap.
  push(down(3, at({300, 300})));
  push(PointerMove{3, at({1000, 600})});
  push(PointerMove{3, at({310, 290})});
  push(PointerUp{3});
  t.step();
  EXPECT_EQ(plays, 2);
  EXPECT_EQ(quits, 0);
}

TEST_F(Pointers, ATapOnANonInteractableButtonDoesNothing) {
  Button* locked = button(hud, "Level5", {300, 300});
  int taps = 0;
  locked->addListener([&] { ++taps; });
  locked->interactable = false;
  push(down(1, at({300, 300})));
  push(PointerUp{1});
  push(PointerDown{2, Vec2{0.0f}, Handle<GameObject>(&locked->gameObject())});
  push(PointerUp{2});
  t.step();
  EXPECT_EQ(taps, 0);
  locked->interactable = true;  // unlocked: the same tap counts
  push(down(1, at({300, 300})));
  push(PointerUp{1});
  t.step();
  EXPECT_EQ(taps, 1);
}

TEST_F(Pointers, AConsoleClickInOneFrameIsATapAndAPressReleasedBeforeUpdate) {
  Holder* forward = holdControl("Forward", {100, 100});
  Button* jab = button(hud, "Jab", {700, 100});
  GameObject* caption = element(&jab->gameObject(), "Caption", {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 20});
  int taps = 0;
  jab->addListener([&] { ++taps; });
  t.step();
  forward->seenAtUpdate.clear();

  // The console aims at objects; a child of a button presses the button.
  push(PointerDown{7, Vec2{0.0f}, Handle<GameObject>(&forward->gameObject())});
  push(PointerUp{7});
  push(aimed(8, caption));
  push(PointerUp{8});
  t.step();
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(forward->downs, 1);
  EXPECT_EQ(forward->ups, 1);
  ASSERT_EQ(forward->seenAtUpdate.size(), 1u);
  EXPECT_FALSE(forward->seenAtUpdate[0]);  // pressed and released within the frame: no effect
}

TEST_F(Pointers, ReleasesReachHiddenControlsButNotDestroyedOnes) {
  Holder* a = holdControl("A", {100, 100});
  Holder* b = holdControl("B", {400, 100});
  push(down(1, at({100, 100})));
  push(down(2, at({400, 100})));
  t.step();
  a->gameObject().setActive(false);
  kb::destroy(&b->gameObject());
  t.step();
  push(PointerUp{1});
  push(PointerUp{2});
  t.step();
  EXPECT_EQ(a->ups, 1);
  EXPECT_FALSE(a->held);

  // A press on a hidden control does nothing; a repeated down lifts the lost press first.
  push(aimed(3, &a->gameObject()));
  t.step();
  a->gameObject().setActive(true);
  Holder* c = holdControl("C", {700, 100});
  push(down(4, at({700, 100})));
  push(down(4, at({700, 100})));
  t.step();
  EXPECT_EQ(a->downs, 1);
  EXPECT_EQ(c->downs, 2);
  EXPECT_EQ(c->ups, 1);
  EXPECT_TRUE(c->held);
}

TEST_F(Pointers, PressBindingsRunByNameOnPressAndRelease) {
  PressControl* p = pressControl(hud, "Block", {100, 100});
  int bound = 0;
  Button* b = button(hud, "Other", {900, 100});
  b->addListener([&] { ++bound; });
  // A press control's bindings are operations by name; a button bound from the scene runs too.
  Binding click;
  click.target = Handle<GameObject>(&b->gameObject());
  click.type = "Button";
  click.op = "Click";
  p->onPress.push_back(click);
  push(down(1, at({100, 100})));
  t.step();
  EXPECT_TRUE(p->held());
  EXPECT_EQ(bound, 1);
  push(PointerUp{1});
  t.step();
  EXPECT_FALSE(p->held());
}

TEST(Keys, BackKeyIsDownForTheFrameItWentDownAndAxesHoldTheirValue) {
  registerUiTypes();
  Input::reset();
  test::TestEngine t;
  installUiSystem(t.engine());
  t.newScene("Menu");
  t.engine().input().push(KeyEvent{"Escape", true});
  t.engine().input().push(KeyEvent{"Escape", false});  // the console's key: down and up at once
  t.engine().input().push(AxisEvent{"Horizontal", -3.0f});
  t.step();
  EXPECT_TRUE(Input::keyDown("Escape"));
  EXPECT_FALSE(Input::key("Escape"));
  EXPECT_FLOAT_EQ(Input::axis("Horizontal"), -1.0f);
  t.step();
  EXPECT_FALSE(Input::keyDown("Escape"));
  EXPECT_FLOAT_EQ(Input::axis("Horizontal"), -1.0f);

  t.engine().input().push(KeyEvent{"Escape", true});  // held over several frames: down once
  t.step();
  EXPECT_TRUE(Input::keyDown("Escape"));
  t.engine().input().push(KeyEvent{"Escape", true});  // key repeat
  t.step();
  EXPECT_FALSE(Input::keyDown("Escape"));
  EXPECT_TRUE(Input::key("Escape"));
}

}  // namespace
}  // namespace kb
