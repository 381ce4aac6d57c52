// Menus a player can drive without a mouse: a visible focus that starts somewhere sensible, moved
// by the arrows, Tab and the D-pad and pressed by Return, Space and the pad's A; every locked
// match shows its padlock and says what unlocks it; a screen that only shows text goes on at a
// tap or a key.
#include "frontend/PlayerInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace kb {
namespace {

class MenuKeys : public test::PlayerInput {
 public:
  // The words on the focused button.
  std::string focusText() {
    GameObject* f = focus();
    if (!f) return "";
    for (Label* l : f->getComponentsInChildren<Label>(false))
      if (!l->text.empty()) return l->text;
    return "";
  }
  bool focusShown() { return engine->system<UiSystem>()->focusShown(); }
};

TEST_F(MenuKeys, EachScreenStartsItsFocusOnItsMainAction) {
  struct Case {
    const char* scene;
    std::function<void(MenuKeys&)> setUp;
    const char* first;
  } cases[] = {
      {"MainMenu", nullptr, "Career"},
      {"World1", nullptr, "1"},
      {"MainMeu", nullptr, "Got it"},
      {"MainMeu", [](MenuKeys& m) { m.frames(250); }, "Strike round"},
      {"Training", nullptr, "New round"},
      {"TrainingIntro", nullptr, "Start now"},
      {"Tutorial", nullptr, "Go to training"},
      {"Match1", [](MenuKeys& m) { m.tapKey(SDLK_ESCAPE); }, "Resume"},
      {"Match1", [](MenuKeys& m) { m.engine->scene().findByPath("WinPanel")->setActive(true); }, "Next match"},
      {"Match1", [](MenuKeys& m) { m.engine->scene().findByPath("LosePanel")->setActive(true); }, "Retry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " " + c.first);
    ProgressStore::deleteAll();
    load(c.scene);
    if (c.setUp) c.setUp(*this);
    frames(1);
    EXPECT_EQ(focusText(), c.first);
  }
}

TEST_F(MenuKeys, ArrowsTabAndTheDpadMoveTheFocusAndReturnOrAPressesIt) {
  load("MainMenu");
  EXPECT_FALSE(focusShown()) << "no mark until a key asks for it";
  tapKey(SDLK_DOWN);
  EXPECT_TRUE(focusShown());
  EXPECT_EQ(focusText(), "Career") << "the first key shows where the focus is";
  tapKey(SDLK_DOWN);
  EXPECT_EQ(focusText(), "Training");
  tapKey(SDLK_TAB);
  EXPECT_EQ(focusText(), "How to fight");
  tapKey(SDLK_TAB, KMOD_LSHIFT);
  EXPECT_EQ(focusText(), "Training");
  tapKey(SDLK_RIGHT);
  EXPECT_EQ(focusText(), "Report score") << "across to the side column, the nearest button there";
  tapKey(SDLK_LEFT);
  tapPad(SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_EQ(focusText(), "Career");
  tapPad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  tapPad(SDL_CONTROLLER_BUTTON_A);
  frames(2);
  EXPECT_EQ(engine->scene().name(), "MainMeu");

  // A click puts the mark away again.
  load("MainMenu");
  tapKey(SDLK_DOWN);
  click("Menu/Side/Leaderboard/View");
  EXPECT_FALSE(focusShown());
}

TEST_F(MenuKeys, EveryLockedMatchShowsItsPadlockAndSaysWhatUnlocksIt) {
  ProgressStore::setInt("Level2", 1);
  load("World1");
  frames(1);
  UiSystem& ui = *engine->system<UiSystem>();
  GameObject* list = engine->scene().findByPath("Select/List");
  ASSERT_EQ(list->children().size(), 16u);
  for (const auto& cell : list->children()) {
    const std::string n = cell->getComponentsInChildren<Label>(false).at(0)->text;
    SCOPED_TRACE("match " + n);
    const bool open = cell->getComponent<Button>()->interactable;
    EXPECT_EQ(open, n == "1" || n == "2");
    if (n == "1") continue;
    // The padlock sits in the cell's corner, under a locked button that lets it through.
    GameObject* lock = engine->scene().findByPath("Select/Locks/LockedLevel" + n);
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->activeInHierarchy());
    const ScreenRect l = *ui.screenRect(*lock), b = *ui.screenRect(*cell);
    EXPECT_TRUE(b.contains(l.center()));
  }
  Label* message = engine->scene().findByPath("Select/LockedMessage")->getComponent<Label>();
  EXPECT_EQ(message->text, "");

  // A tap on match 9.
  GameObject* nine = list->children()[8].get();
  const Vec2 p = ui.screenRect(*nine)->center();
  mouse(true, p);
  frames(1);
  mouse(false, p);
  frames(2);
  EXPECT_EQ(engine->scene().name(), "World1");
  EXPECT_EQ(message->text, "Match 9 is locked. Win match 8 to unlock it.");

  // The keys: the focus starts on the furthest match open, the next one along says the same.
  tapKey(SDLK_RIGHT);
  EXPECT_EQ(focusText(), "2");
  tapKey(SDLK_RIGHT);
  EXPECT_EQ(focusText(), "3");
  tapKey(SDLK_RETURN);
  frames(1);
  EXPECT_EQ(engine->scene().name(), "World1");
  EXPECT_EQ(message->text, "Match 3 is locked. Win match 2 to unlock it.");
}

TEST_F(MenuKeys, AScreenThatOnlyShowsTextGoesOnAtATapOrAKey) {
  struct Case {
    const char* scene;
    const char* what;
    std::function<void(MenuKeys&)> skip;
    const char* next;  // the scene that follows, or "" when a panel goes away instead
  } cases[] = {
      {"Splash", "a key", [](MenuKeys& m) { m.tapKey(SDLK_x); }, "MainMenu"},
      {"Splash", "a tap", [](MenuKeys& m) { m.click("Splash/Title"); }, "MainMenu"},
      {"Splash", "the pad's A", [](MenuKeys& m) { m.tapPad(SDL_CONTROLLER_BUTTON_A); }, "MainMenu"},
      {"Tutorial", "a key", [](MenuKeys& m) { m.tapKey(SDLK_x); }, "MainMeu"},
      {"Tutorial", "a tap on the words", [](MenuKeys& m) { m.click("Tutorial/Page/Row2/Body"); }, "MainMeu"},
      {"Tutorial", "the back key", [](MenuKeys& m) { m.tapKey(SDLK_ESCAPE); }, "MainMenu"},
      {"TrainingIntro", "a key", [](MenuKeys& m) { m.tapKey(SDLK_x); }, "Training"},
      {"TrainingIntro", "the back key", [](MenuKeys& m) { m.tapKey(SDLK_ESCAPE); }, "MainMeu"},
      {"MainMeu", "a key", [](MenuKeys& m) { m.tapKey(SDLK_x); }, ""},
      {"MainMeu", "a tap", [](MenuKeys& m) { m.click("Hub/Title"); }, ""},
      {"MainMeu", "the back key", [](MenuKeys& m) { m.tapKey(SDLK_ESCAPE); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + ", " + c.what);
    load(c.scene);
    c.skip(*this);
    frames(2);
    if (*c.next) {
      EXPECT_EQ(engine->scene().name(), c.next);
    } else {
      EXPECT_TRUE(engine->scene().findByPath("Hub/Main")->activeInHierarchy()) << "the hub's buttons at once";
      EXPECT_FALSE(engine->scene().findByPath("Hub/Intro")->activeInHierarchy());
      EXPECT_EQ(engine->scene().name(), "MainMeu");
    }
  }
}

}  // namespace
}  // namespace kb
