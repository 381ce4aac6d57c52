// A hold control's flag never outlives the key, stick or finger that set it: when a scene ends its
// controls let go, whatever is still down presses the next scene's control of the same action, and
// letting go always releases it.
#include "bout/fighter/fighterController.h"
#include "frontend/PlayerInput.h"
#include "platform/ui/Button.h"

namespace kb {
namespace {

class HeldAcrossScenes : public test::PlayerInput {
 public:
  void change(const std::string& scene) {
    engine->requestLoad(scene);
    frames(2);
    ASSERT_EQ(engine->scene().name(), scene);
  }
  // The scene's walk-forward control, and whether something holds it.
  bool forwardControlHeld() {
    for (PressControl* p : engine->scene().findComponents<PressControl>(false))
      for (const auto& c : p->gameObject().components())
        if (c->type() && c->type()->name == "walkForwardController") return p->held();
    return false;
  }
};

struct Hold {
  const char* what;
  std::function<void(HeldAcrossScenes&, bool)> press;
};

const Hold kHolds[] = {
    {"W", [](HeldAcrossScenes& p, bool d) { p.key(SDLK_w, d); }},
    {"pad D-pad up", [](HeldAcrossScenes& p, bool d) { p.pad(SDL_CONTROLLER_BUTTON_DPAD_UP, d); }},
    {"left stick up",
     [](HeldAcrossScenes& p, bool d) {
       SDL_Event e{};
       e.type = SDL_CONTROLLERAXISMOTION;
       e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
       e.caxis.value = d ? -32000 : 0;
       p.send(e);
     }},
    {"finger on Fwd",
     [](HeldAcrossScenes& p, bool d) { p.finger(d, 5, p.at("HUD/Controls/walkForwardController")); }},
    {"mouse on Fwd",
     [](HeldAcrossScenes& p, bool d) {
       static Vec2 where;
       if (d) where = p.at("HUD/Controls/walkForwardController");
       p.mouse(d, where);
     }},
};

// Into the first corridor, where holding `h` walks the fighter.
void walkInTheCorridor(HeldAcrossScenes& p, const Hold& h) {
  test::resetBoutStatics();
  p.load("Level1");
  h.press(p, true);
  p.frames(2);
  ASSERT_TRUE(fighterController::forward);
}

TEST_F(HeldAcrossScenes, StillDownItWalksOnInTheNextScenesThroughAndLettingGoStops) {
  for (const Hold& h : kHolds) {
    SCOPED_TRACE(h.what);
    ASSERT_NO_FATAL_FAILURE(walkInTheCorridor(*this, h));
    // The ring walk has no controls: the flag goes down with the corridor's control.
    change("enterRing");
    EXPECT_FALSE(fighterController::forward);
    // Still held when the bout begins: the bout's own walk-forward control is pressed.
    change("Match1");
    EXPECT_TRUE(fighterController::forward);
    EXPECT_TRUE(forwardControlHeld());
    h.press(*this, false);
    frames(1);
    EXPECT_FALSE(fighterController::forward);
    EXPECT_FALSE(forwardControlHeld());
  }
}

TEST_F(HeldAcrossScenes, LetGoAsTheSceneChangesNothingWalksByItself) {
  for (const Hold& h : kHolds) {
    SCOPED_TRACE(h.what);
    ASSERT_NO_FATAL_FAILURE(walkInTheCorridor(*this, h));
    engine->requestLoad("Match1");
    h.press(*this, false);  // let go in the frame the corridor gives way
    frames(3);
    EXPECT_FALSE(fighterController::forward);
    EXPECT_FALSE(forwardControlHeld());
    frames(120);
    EXPECT_FALSE(fighterController::forward);
  }
}

}  // namespace
}  // namespace kb
