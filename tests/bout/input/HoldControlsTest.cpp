// The hold controls: each raises exactly its own flag from press to release, and nothing else.
#include <gtest/gtest.h>

#include "bout/BoutTestScene.h"
#include "bout/input/HoldControls.h"
#include "platform/ui/Button.h"

namespace kb {
namespace {

// Presses and releases hold controls in a scene and reads the static fighter flags they drive.
// addControl() puts the control named by type and a PressControl on one object, and tests work
// through the latter. Most checks need no fighter, since the flags can be read directly. SetUp
// resets them because they outlive both the engine and the scene.
struct HoldControls : ::testing::Test {
  void SetUp() override {
    test::registerBout();
    test::resetBoutStatics();
  }
  test::TestEngine t;
};

struct ControlCase {
  const char* control;
  bool* flag;
};

// The names are registry keys and must match in spelling and case, uneven as they are:
// \"rightPivot\" but \"LeftPivot\", \"moveRight\" but \"Moveleft\".
const ControlCase kControls[] = {
    {"walkBackController", &fighterController::back},   {"walkForwardController", &fighterController::forward},
    {"rightPivot", &fighterController::RPivot},         {"LeftPivot", &fighterController::LPivot},
    {"moveRight", &fighterController::RMove},           {"Moveleft", &fighterController::LMove},
    {"Block", &fighterController::Blocking},            {"LBlock", &fighterController::LBlocking},
    {"RBlock", &fighterController::RBlocking},
};

// Holds the nine control flags and isAttacking, which belongs to no control, so a stray write to
// it shows up too.
bool* const kAllFlags[] = {&fighterController::back,      &fighterController::forward,   &fighterController::RPivot,
                           &fighterController::LPivot,    &fighterController::RMove,     &fighterController::LMove,
                           &fighterController::LBlocking, &fighterController::Blocking, &fighterController::RBlocking,
                           &fighterController::isAttacking};

PressControl* addControl(Scene& s, const std::string& type) {
  GameObject* o = s.createObject(type);
  const TypeInfo* info = TypeRegistry::global().find(type);
  // A fatal assertion cannot be used in a function that returns a value, so the failure is
  // recorded here and the null is guarded below.
  EXPECT_NE(info, nullptr) << type << " is not registered";
  if (info) o->addComponent(*info);
  return o->addComponent<PressControl>();
}

TEST_F(HoldControls, EachControlRaisesOnlyItsOwnFlagWhileHeld) {
  Scene& s = t.newScene("Match1");
  for (const auto& c : kControls) {
    SCOPED_TRACE(c.control);
    PressControl* pc = addControl(s, c.control);
    pc->press();
    // Compares addresses: exactly the flag the control owns must be up and the other nine down.
    for (bool* f : kAllFlags) EXPECT_EQ(*f, f == c.flag);
    t.step();
    EXPECT_TRUE(*c.flag) << "a held control keeps its flag up across frames";
    pc->release();
    for (bool* f : kAllFlags) EXPECT_FALSE(*f);
  }
}

TEST_F(HoldControls, SeveralHeldAtOnceAndNoneTouchesTheAttackFlag) {
  Scene& s = t.newScene("Match1");
  PressControl* fwd = addControl(s, "walkForwardController");
  PressControl* back = addControl(s, "walkBackController");
  PressControl* guard = addControl(s, "Block");
  // Raised before the presses, so a control that lowered it on press or release would be caught at
  // the end.
  fighterController::isAttacking = true;
  fwd->press();
  back->press();
  guard->press();
  EXPECT_TRUE(fighterController::forward && fighterController::back && fighterController::Blocking);
  // Opposite directions are independent: letting go of back must leave forward up.
  back->release();
  EXPECT_TRUE(fighterController::forward);
  EXPECT_FALSE(fighterController::back);
  fwd->release();
  guard->release();
  EXPECT_TRUE(fighterController::isAttacking) << "controls never write isAttacking";
}

// The fighter reads the flags once per step. Both changes fall between two steps, so the step
// finds forward down and does not set its trigger.
TEST_F(HoldControls, PressAndReleaseWithinOneFrameHasNoVisibleEffect) {
  Scene& s = t.newScene("Match1");
  test::PlayerRig p = test::addPlayer(s);
  PressControl* fwd = addControl(s, "walkForwardController");
  t.step();
  p.anim->recordCalls(true);
  fwd->press();
  fwd->release();
  t.step();
  const auto& calls = p.anim->recordedCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "set:forward"), 0);
  EXPECT_FALSE(p.anim->isTriggerSet("forward"));
}

// The flag is static, so replacing the scene does not lower it. It stays up until some control for
// the same flag is released, here a new one in the second scene. The old control's pointer is not
// used after the change of scene.
TEST_F(HoldControls, AFlagWhoseReleaseNeverCameOutlivesTheScene) {
  PressControl* fwd = addControl(t.newScene("Match1"), "walkForwardController");
  fwd->press();
  t.newScene("Match2");  // left with the finger still down
  t.step();
  EXPECT_TRUE(fighterController::forward);
  PressControl* again = addControl(t.scene(), "walkForwardController");
  again->press();
  again->release();
  EXPECT_FALSE(fighterController::forward);
}

}  // namespace
}  // namespace kb
