// The settings screen, reached from the main menu and from the bout's pause panel: each change
// applies at once and is kept in the player's settings file; the left-handed layout moves the
// controls only.
#include <cmath>
#include <fstream>

#include "frontend/PlayerInput.h"
#include "frontend/UiRenderer.h"
#include "platform/app/Settings.h"
#include "platform/core/Catalogue.h"
#include "platform/store/TempDir.h"
#include "platform/ui/Label.h"

namespace kb {
namespace {

// Drives the settings panel with real clicks and key presses, then checks the result three ways:
// the stored setting, the label on screen and the text of the file on disk. Settings is shared
// static state, so each test points it at a user file in its own temporary directory before
// acting, and TearDown detaches it again. The last test works differently: it asks for the
// mirrored rectangles directly and compares them with the normal ones, without changing the
// setting.
class SettingsScreenTest : public test::PlayerInput {
 public:
  void SetUp() override {
    PlayerInput::SetUp();
    Settings::loadFiles(defaultAssetDir() / "settings.json", user);
  }
  void TearDown() override {
    // An empty user path drops this test's file, so later tests in the same process start from the
    // defaults.
    Settings::loadFiles(defaultAssetDir() / "settings.json", {});
    PlayerInput::TearDown();
  }
  bool shown(const std::string& path) { return engine->scene().findByPath(path)->activeInHierarchy(); }
  std::string text(const std::string& path) {
    return engine->scene().findByPath(path)->getComponent<Label>()->text;
  }
  test::TempDir dir;
  // Built from dir, so it must stay declared after it: members are initialised in declaration
  // order.
  std::filesystem::path user = dir.path() / "settings.json";
};

TEST_F(SettingsScreenTest, FromTheMainMenuEachChangeAppliesAtOnceAndIsKept) {
  load("MainMenu");
  click("Menu/Play/Settings");
  ASSERT_TRUE(shown("Menu/Settings"));
  EXPECT_EQ(focus()->name, "Back");
  EXPECT_EQ(text("Menu/Settings/Box/LeftHanded/Switch/Text"), "Off");
  // The label joins name and key with a no-break space, so a search with an ordinary space would
  // not match.
  EXPECT_NE(text("Menu/Settings/Box/Keys").find("Jab:\u00a0J"), std::string::npos) << "the keys are shown";

  click("Menu/Settings/Box/LeftHanded/Switch");
  EXPECT_TRUE(Settings::flag("controls.leftHanded"));
  EXPECT_EQ(text("Menu/Settings/Box/LeftHanded/Switch/Text"), "On");
  click("Menu/Settings/Box/Music/Down");
  // One press takes a tenth off the default 0.8; the comparison allows for the rounding of that
  // subtraction.
  EXPECT_DOUBLE_EQ(Settings::number("audio.music"), 0.7);
  EXPECT_EQ(text("Menu/Settings/Box/Music/Value"), "70%");
  // By keys: Up from Back reaches the fullscreen switch, Return flips it.
  tapKey(SDLK_UP);
  tapKey(SDLK_UP);
  // The left-handed row's button is also named Switch, so only the fullscreen flag below proves
  // which one had focus.
  EXPECT_EQ(focus()->name, "Switch");
  tapKey(SDLK_RETURN);
  EXPECT_TRUE(Settings::flag("window.fullscreen"));

  // Read while the panel is still open, which shows that saving does not wait for it to close.
  std::ifstream in(user);
  const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("\"leftHanded\": true"), std::string::npos) << saved;
  EXPECT_NE(saved.find("\"music\": 0.7"), std::string::npos) << saved;

  tapKey(SDLK_ESCAPE);
  EXPECT_FALSE(shown("Menu/Settings"));
  EXPECT_EQ(engine->scene().name(), "MainMenu");
}

TEST_F(SettingsScreenTest, ABrokenSettingsFileIsNamedOnTheScreen) {
  // The trailing comma makes the JSON invalid. The temporary stream closes at the end of this
  // statement, so the text is on disk before the reload below.
  std::ofstream(user) << "{\"audio\": {\"music\": 0.2,}}";
  ::testing::internal::CaptureStderr();
  Settings::loadFiles(defaultAssetDir() / "settings.json", user);
  ::testing::internal::GetCapturedStderr();
  load("MainMenu");
  click("Menu/Play/Settings");
  EXPECT_EQ(text("Menu/Settings/Box/Music/Value"), "80%") << "the defaults stand";
  const std::string problem = text("Menu/Settings/Box/Problem");
  EXPECT_NE(problem.find(user.string()), std::string::npos) << problem;
  EXPECT_NE(problem.find("not valid JSON"), std::string::npos) << problem;
}

TEST_F(SettingsScreenTest, FromThePausePanelAndTheBackKeyClosesItBeforeItResumes) {
  load("Match1");
  tapKey(SDLK_ESCAPE);
  ASSERT_TRUE(PausePanel::Ispause);
  click("HUD/PausePanel/Settings");
  ASSERT_TRUE(shown("HUD/SettingsPanel"));
  tapKey(SDLK_ESCAPE);
  EXPECT_FALSE(shown("HUD/SettingsPanel"));
  EXPECT_TRUE(PausePanel::Ispause);
  tapKey(SDLK_ESCAPE);
  EXPECT_FALSE(PausePanel::Ispause);
}

TEST_F(SettingsScreenTest, TheLeftHandedLayoutMovesTheControlsOnly) {
  load("Match1");
  UiSystem& ui = *engine->system<UiSystem>();
  int moved = 0;
  for (const UiElement& e : ui.elements()) {
    const std::string name = e.object->name;
    const ScreenRect mirrored = displayedRect(ui, e, true);
    if (name == "PlayerHB" || name == "EnemyHB" || name == "PlayerName" || name == "EnemyName") {
      EXPECT_EQ(mirrored, e.rect) << name << " stays where it is";
    }
    if (name == "walkForwardController" || name == "Lpunch") {
      EXPECT_GT(std::fabs(mirrored.x - e.rect.x), 300.0f) << name << " changes hands";
      ++moved;
    }
  }
  // Guards against a renamed control, which would skip the checks in the loop unnoticed.
  EXPECT_EQ(moved, 2);
  // The pad keeps its inside: pivot left stays left of pivot right, the jab left of the hook.
  auto shown = [&](const char* path) {
    GameObject* o = engine->scene().findByPath(path);
    for (const UiElement& e : ui.elements())
      if (e.object == o) return displayedRect(ui, e, true).x;
    return -1.0f;
  };
  EXPECT_LT(shown("HUD/Controls/LeftPivot"), shown("HUD/Controls/rightPivot"));
  EXPECT_LT(shown("HUD/Attacks/Lpunch"), shown("HUD/Attacks/hook"));
  EXPECT_LT(shown("HUD/Attacks/Lpunch"), 640.0f) << "the strikes move to the left";
}

}  // namespace
}  // namespace kb
