// Keys, the mouse, fingers and the gamepad all end up as presses of the same on-screen controls.
#include <gtest/gtest.h>

#include <functional>

#include "bout/fighter/fighterController.h"
#include "bout/input/HoldControls.h"
#include "frontend/InputMapper.h"
#include "frontend/PlayerInput.h"
#include "game_registry.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiSystem.h"

namespace kb {
namespace {

// A small scene on a 1280 by 720 screen with two hold controls and one tap button, driven through
// the mapper by SDL events. Tests send events, run a frame, then look at the fighter's static
// flags, the mapper's held set or the tap count.
class Mapper : public ::testing::Test {
 protected:
  void SetUp() override {
    // These flags and the Input state are static and outlive a scene, so what one test left held
    // would otherwise show up in the next.
    fighterController::forward = fighterController::Blocking = fighterController::LPivot = false;
    Input::reset();
    engine_ = createGameEngine();
    Scene& s = engine_->newScene("Controls");
    GameObject* hud = s.createObject("HUD");
    hud->addComponent<Canvas>();
    forward_ = control(s, hud, "Forward", Vec2(-400, -200));
    forward_->addComponent<PressControl>();
    // A hold control is a pair: PressControl is what gets held, and the behaviour beside it sets
    // the fighter's flag. The key table names the behaviour.
    forward_->addComponent<walkForwardController>();
    guard_ = control(s, hud, "Guard", Vec2(-200, -200));
    guard_->addComponent<PressControl>();
    guard_->addComponent<Block>();
    GameObject* jab = control(s, hud, "Jab", Vec2(400, -200));
    auto* b = jab->addComponent<Button>();
    Binding bind;
    // The op is what ties the button to a key: J and the pad's A both reach it as Lpunch. The
    // listener only counts the taps.
    bind.op = "Lpunch";
    b->onClick.push_back(bind);
    b->addListener([this] { ++jabs_; });
    jab_ = jab;
    engine_->system<UiSystem>()->setScreenSize(1280, 720);
    mapper_ = std::make_unique<InputMapper>(*engine_);
  }
  GameObject* control(Scene& s, GameObject* hud, const std::string& name, Vec2 pos) {
    GameObject* o = s.createObject(name, hud);
    o->transform().localPosition = Vec3(pos, 0.0f);
    o->addComponent<RectTransform>()->size = Vec2(120, 120);
    o->addComponent<Image>();
    return o;
  }
  // The window has the same size as the UI screen and the scale is one, so a point from centre()
  // can be sent as it is.
  void send(SDL_Event e) { mapper_->handle(e, Vec2(1.0f), Vec2(1280, 720)); }
  void key(SDL_Keycode k, bool down) { send(test::sdlKey(k, down)); }
  void mouse(bool down, Vec2 p) { send(test::sdlMouse(down, p)); }
  void finger(bool down, SDL_FingerID id, Vec2 p) { send(test::sdlFinger(down, id, p)); }
  Vec2 centre(GameObject* o) { return engine_->system<UiSystem>()->screenRect(*o)->center(); }
  void frame() { engine_->frame(1.0 / 60.0); }

  // The mapper holds a reference to the engine. Members are destroyed in reverse order, so it must
  // stay declared after the engine.
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<InputMapper> mapper_;
  GameObject *forward_ = nullptr, *guard_ = nullptr, *jab_ = nullptr;
  int jabs_ = 0;
};

TEST_F(Mapper, KeysHoldTheHoldControlsAndTapTheAttackButtons) {
  key(SDLK_w, true);
  frame();
  EXPECT_TRUE(fighterController::forward);
  // The flag shows that the game felt the press; the held set shows which control the mapper
  // pressed for it.
  EXPECT_EQ(mapper_->heldControls().count(forward_), 1u);
  key(SDLK_w, false);
  frame();
  EXPECT_FALSE(fighterController::forward);

  key(SDLK_SPACE, true);
  frame();
  EXPECT_TRUE(fighterController::Blocking);
  key(SDLK_SPACE, false);

  key(SDLK_j, true);
  frame();
  EXPECT_EQ(jabs_, 0);  // a button is tapped when it is let go
  key(SDLK_j, false);
  frame();
  EXPECT_EQ(jabs_, 1);
  // A key whose control is not in the scene presses nothing (and its release lifts nothing).
  key(SDLK_i, true);
  key(SDLK_i, false);
  frame();
  EXPECT_TRUE(mapper_->heldControls().empty());
}

// The axis is the sum of the arrows still down: -1 for left, -1 + 1 = 0 with both, then +1 once
// left is let go. Releasing one key must not reset the other.
TEST_F(Mapper, ArrowsAreTheHorizontalAxisAndEscapeIsTheBackKey) {
  key(SDLK_LEFT, true);
  frame();
  EXPECT_FLOAT_EQ(Input::axis("Horizontal"), -1.0f);
  key(SDLK_RIGHT, true);
  frame();
  EXPECT_FLOAT_EQ(Input::axis("Horizontal"), 0.0f);  // both held cancel out
  key(SDLK_LEFT, false);
  frame();
  EXPECT_FLOAT_EQ(Input::axis("Horizontal"), 1.0f);
  key(SDLK_ESCAPE, true);
  frame();
  // No button in this scene is marked as a back button, so Escape goes through to the game's own
  // input.
  EXPECT_TRUE(Input::keyDown("Escape"));
}

// Each finger id keeps its own control, so lifting finger 7 releases forward and leaves the guard
// held by finger 9.
TEST_F(Mapper, SeveralFingersHoldSeveralControls) {
  finger(true, 7, centre(forward_));
  finger(true, 9, centre(guard_));
  frame();
  EXPECT_TRUE(fighterController::forward);
  EXPECT_TRUE(fighterController::Blocking);
  finger(false, 7, centre(forward_));
  frame();
  EXPECT_FALSE(fighterController::forward);
  EXPECT_TRUE(fighterController::Blocking);
  finger(false, 9, centre(guard_));
  frame();
  EXPECT_FALSE(fighterController::Blocking);
}

TEST_F(Mapper, TheMouseTapsWhereItPoints) {
  // Press and release arrive within one frame here, and the tap must still count.
  mouse(true, centre(jab_));
  mouse(false, centre(jab_));
  frame();
  EXPECT_EQ(jabs_, 1);
  // Pressed on the button but let go elsewhere: no tap.
  mouse(true, centre(jab_));
  mouse(false, Vec2(5, 5));
  frame();
  EXPECT_EQ(jabs_, 1);
}

TEST_F(Mapper, TheLeftHandedLayoutMirrorsPointers) {
  mapper_->setMirrored(true);
  const Vec2 c = centre(forward_);
  // Mirroring turns x into 1280 - x, so a touch at 1040 reaches a control at 240. The release is
  // mirrored in the same way, or the control would stay held.
  mouse(true, Vec2(1280.0f - c.x, c.y));
  frame();
  EXPECT_TRUE(fighterController::forward);
  mouse(false, Vec2(1280.0f - c.x, c.y));
  frame();
  EXPECT_FALSE(fighterController::forward);
  // A menu (a canvas without hold controls) is not mirrored: its buttons are where they are.
  GameObject* menu = engine_->scene().createObject("Menu");
  // The higher sort order puts the menu's canvas above the HUD's.
  menu->addComponent<Canvas>()->sortOrder = 1;
  GameObject* item = control(engine_->scene(), menu, "Item", Vec2(-500, 250));
  int taps = 0;
  item->addComponent<Button>()->addListener([&] { ++taps; });
  mouse(true, centre(item));
  mouse(false, centre(item));
  frame();
  EXPECT_EQ(taps, 1);
}

// Several keys may share an action, so sets gather the distinct names. An action may lack an op or
// a behaviour, and the null checks matter because a std::string cannot be built from a null
// pointer. Case counts too: Rblock is a tapped op, while RBlock is a held behaviour.
TEST(KeyMap, TheSixAttacksAndThreeGuardsHaveKeys) {
  std::set<std::string> ops, holds;
  for (const auto& [k, a] : keyActions()) {
    if (a.op) ops.insert(a.op);
    if (a.behaviour) holds.insert(a.behaviour);
  }
  EXPECT_EQ(ops, (std::set<std::string>{"Lpunch", "Rpunch", "hook", "uppercut", "roundKick", "knee", "Rblock"}));
  EXPECT_EQ(holds, (std::set<std::string>{"walkForwardController", "walkBackController", "LeftPivot", "rightPivot",
                                          "Moveleft", "moveRight", "Block", "LBlock", "RBlock"}));
}

}  // namespace
}  // namespace kb

namespace kb {
namespace {

SDL_Event padButton(int button, bool down) { return test::sdlPad(button, down); }

TEST_F(Mapper, TheGamepadPressesTheSameControls) {
  send(padButton(SDL_CONTROLLER_BUTTON_A, true));
  send(padButton(SDL_CONTROLLER_BUTTON_A, false));
  frame();
  EXPECT_EQ(jabs_, 1);
  send(padButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true));
  frame();
  EXPECT_TRUE(fighterController::forward);
  send(padButton(SDL_CONTROLLER_BUTTON_DPAD_UP, false));
  frame();
  EXPECT_FALSE(fighterController::forward);
  // The left stick: past half way it holds the pivot and sets the axis.
  SDL_Event stick{};
  stick.type = SDL_CONTROLLERAXISMOTION;
  stick.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
  // SDL's stick range ends at -32768, so this is about -0.92 of full travel, beyond the -0.8
  // checked below. The scene has no pivot control, so only the axis is checked.
  stick.caxis.value = -30000;
  send(stick);
  frame();
  EXPECT_LT(Input::axis("Horizontal"), -0.8f);
  stick.caxis.value = 0;
  send(stick);
  frame();
  EXPECT_FLOAT_EQ(Input::axis("Horizontal"), 0.0f);
}

// B depends on the scene: with an uppercut button present it would throw the punch, and only
// without one does it act as Escape. Start is released and a frame run first, so that the last
// check can only be met by B.
TEST_F(Mapper, StartIsTheBackKeyAndBIsBackWhereThereIsNoUppercut) {
  send(padButton(SDL_CONTROLLER_BUTTON_START, true));
  frame();
  EXPECT_TRUE(Input::keyDown("Escape"));
  send(padButton(SDL_CONTROLLER_BUTTON_START, false));
  frame();
  EXPECT_FALSE(Input::keyDown("Escape"));
  send(padButton(SDL_CONTROLLER_BUTTON_B, true));  // this scene has no uppercut button
  frame();
  EXPECT_TRUE(Input::keyDown("Escape"));
}

// A button bound to an operation, tapped counts kept by the fixture.
GameObject* opButton(Scene& s, GameObject* parent, const std::string& name, const char* op, Vec2 pos,
                     std::function<void()> onTap) {
  GameObject* o = s.createObject(name, parent);
  o->transform().localPosition = Vec3(pos, 0.0f);
  o->addComponent<RectTransform>()->size = Vec2(100, 80);
  o->addComponent<Image>();
  auto* b = o->addComponent<Button>();
  Binding bind;
  bind.op = op;
  // The op lets keys and pad buttons find this button, while the listener tells the test that it
  // was tapped.
  b->onClick.push_back(bind);
  b->addListener(std::move(onTap));
  return o;
}

TEST_F(Mapper, InABoutEscapeAndStartPauseAndResume) {
  // Without a pause button Escape is the back key (the fixture's HUD has none yet).
  key(SDLK_ESCAPE, true);
  frame();
  EXPECT_TRUE(Input::keyDown("Escape"));
  key(SDLK_ESCAPE, false);
  frame();

  Scene& s = engine_->scene();
  GameObject* hud = s.find("HUD");
  int pauses = 0, resumes = 0;
  // Both handlers capture this variable by reference, so it can still be null when the pause
  // button is made. It is set before any input is sent.
  GameObject* panel = nullptr;
  // The back key taps the bout's back buttons: the pause button, and the resume button on the
  // panel that covers the bout while paused.
  opButton(s, hud, "Pause", "ShowPausePanel", Vec2(0, 300), [&] {
    ++pauses;
    panel->setActive(true);
  })->getComponent<Button>()->backKey = true;
  panel = s.createObject("PausePanel", hud);
  // Filling the HUD, the panel covers the pause button while it is active, so the next back press
  // finds Resume instead.
  panel->addComponent<RectTransform>()->fill = true;
  panel->addComponent<Image>();
  opButton(s, panel, "Resume", "HidePausePanel", Vec2(0, 0), [&] {
    ++resumes;
    panel->setActive(false);
  })->getComponent<Button>()->backKey = true;
  // The bout starts unpaused, so the first back press must find only the pause button.
  panel->setActive(false);
  frame();

  struct Press {
    const char* what;
    std::function<void(bool)> press;
  };
  const Press presses[] = {
      {"Escape", [&](bool d) { key(SDLK_ESCAPE, d); }},
      {"Start", [&](bool d) { send(padButton(SDL_CONTROLLER_BUTTON_START, d)); }},
  };
  int expected = 0;
  // Each source pauses and then resumes, so the counts go from 1 and 0 to 1 and 1 with Escape,
  // then from 2 and 1 to 2 and 2 with Start. A press that tapped both buttons at once would break
  // the first pair.
  for (const Press& p : presses) {
    SCOPED_TRACE(p.what);
    p.press(true);
    p.press(false);
    frame();
    ++expected;
    EXPECT_EQ(pauses, expected);
    EXPECT_EQ(resumes, expected - 1);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(Input::keyDown("Escape"));  // the game sees no back key in a bout
    p.press(true);
    p.press(false);
    frame();
    EXPECT_EQ(pauses, expected);
    EXPECT_EQ(resumes, expected);
    EXPECT_FALSE(panel->activeSelf());
  }
}

TEST_F(Mapper, TheGamepadThrowsTheKneeStepsAndParries) {
  Scene& s = engine_->scene();
  GameObject* hud = s.find("HUD");
  int knees = 0, parries = 0;
  opButton(s, hud, "Knee", "knee", Vec2(400, 0), [&] { ++knees; });
  opButton(s, hud, "Parry", "Rblock", Vec2(400, 200), [&] { ++parries; });
  GameObject* stepL = control(s, hud, "StepL", Vec2(-400, 0));
  stepL->addComponent<PressControl>();
  stepL->addComponent<Moveleft>();
  GameObject* stepR = control(s, hud, "StepR", Vec2(-200, 0));
  stepR->addComponent<PressControl>();
  stepR->addComponent<moveRight>();
  // The new controls get a frame in the scene before any input looks for them.
  frame();

  // Sends one axis position and runs a frame, so each move has taken effect before the next line
  // checks it. The casts narrow to SDL's field types, and the values used here fit in 16 bits.
  auto axis = [&](int a, int v) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(a);
    e.caxis.value = static_cast<Sint16>(v);
    send(e);
    frame();
  };
  // A trigger is an axis, not a button: pulling it far and letting it return to zero must make
  // exactly one tap.
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32000);
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  EXPECT_EQ(knees, 1);
  send(padButton(SDL_CONTROLLER_BUTTON_LEFTSTICK, true));
  send(padButton(SDL_CONTROLLER_BUTTON_LEFTSTICK, false));
  frame();
  EXPECT_EQ(parries, 1);
  const struct {
    int value;
    GameObject* held;
  } steps[] = {{-30000, stepL}, {30000, stepR}};
  for (const auto& st : steps) {
    axis(SDL_CONTROLLER_AXIS_RIGHTX, st.value);
    // Comparing the whole set also proves that the opposite step is not held: -30000 holds StepL
    // alone and 30000 holds StepR alone.
    EXPECT_EQ(mapper_->heldControls(), (std::set<const GameObject*>{st.held}));
    axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    EXPECT_TRUE(mapper_->heldControls().empty());
  }
}

}  // namespace
}  // namespace kb
