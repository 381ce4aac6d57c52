// The splash screen, the menu buttons' actions and the two ways of erasing progress.
#include <gtest/gtest.h>

#include "career/CareerTestKit.h"
#include "career/menu/logo.h"
#include "career/menu/refresh.h"
#include "platform/app/App.h"
#include "platform/app/Settings.h"

namespace kb {
namespace {

// Each test puts one behaviour on an object in a scene built in code, calls its operation
// directly, then reads the progress store, the log, the App state or the current scene's name.
// Scene names are read only after a step, which gives a requested load its turn. The base fixture
// opens a new in-memory store for each test, so keys written by fullProgress do not reach the next
// one.
struct Menu : test::CareerTest {
  refresh* menu(const std::string& sceneName = "Menu") {
    auto* r = t.newScene("Options").createObject("Buttons")->addComponent<refresh>();
    // sceneBuildIndex holds a scene name, not a number; DeletePlayerPref and RefreshLevel open
    // that scene.
    r->sceneBuildIndex = sceneName;
    return r;
  }
  // A store as a player who has finished the career leaves it.
  static void fullProgress() {
    // Level16 is written too, so that erasing 1 to 15 can be seen to stop short of it.
    for (int n = 1; n <= 16; ++n) ProgressStore::setInt("Level" + std::to_string(n), 1);
    ProgressStore::setInt("Level3_score", 5500);
    // The value is 0, so this key is checked with hasKey: its presence counts, not its number.
    ProgressStore::setInt("level1:2", 0);
    ProgressStore::setString("HighScore", "9000");
    ProgressStore::setString("0", "31");
    ProgressStore::setInt("score", 100);
    ProgressStore::setInt("isFinished2", 1);
    ProgressStore::setInt("startsCount2", 3);
  }
};

TEST_F(Menu, TheSplashScreenOpensTheMainMenuAfterTwoPointNineSecondsOnce) {
  t.newScene("Splash").createObject("Logo")->addComponent<logo>();
  // 2.85 s and then 0.1 s more bracket the 2.9 s delay: no load yet at 2.85 s, one by 2.95 s.
  t.run(2.85);
  EXPECT_EQ(loads("MainMenu"), 0);
  t.run(0.1);
  EXPECT_EQ(loads("MainMenu"), 1);
  t.run(5.0);
  EXPECT_EQ(loads("MainMenu"), 1);
}

TEST_F(Menu, DeletePlayerPrefLocksMatchesOneToFifteenOnlyAndOpensTheNamedScene) {
  fullProgress();
  menu()->DeletePlayerPref();
  for (int n = 1; n <= 15; ++n) EXPECT_FALSE(ProgressStore::hasKey("Level" + std::to_string(n))) << n;
  EXPECT_EQ(ProgressStore::getInt("Level16"), 1);
  EXPECT_EQ(ProgressStore::getInt("Level3_score"), 5500);
  EXPECT_TRUE(ProgressStore::hasKey("level1:2"));
  EXPECT_EQ(ProgressStore::getString("HighScore"), "9000");
  EXPECT_EQ(ProgressStore::getString("0"), "31");
  EXPECT_EQ(ProgressStore::getInt("score"), 100);
  EXPECT_EQ(ProgressStore::getInt("isFinished2"), 1);
  EXPECT_EQ(ProgressStore::getInt("startsCount2"), 3);
  EXPECT_TRUE(logged("You've erased the levels"));
  t.step();
  EXPECT_EQ(t.scene().name(), "Menu");
}

TEST_F(Menu, EraseLevelScorePrefsWipesEverythingTheTrainingBestIncluded) {
  fullProgress();
  // Comparing line counts catches a log line with any text, where a search would catch only a
  // known one.
  const auto linesBefore = Log::written();
  menu()->EraseLevelScorePrefs();
  EXPECT_TRUE(ProgressStore::all().empty());
  EXPECT_EQ(ProgressStore::getString("0"), "");
  EXPECT_EQ(Log::written(), linesBefore);
  t.step();
  EXPECT_EQ(t.scene().name(), "Options") << "no scene change";
}

TEST_F(Menu, RefreshLevelOpensTheSceneNamedInTheScene) {
  menu("Level4")->RefreshLevel();
  t.step();
  EXPECT_EQ(t.scene().name(), "Level4");
}

TEST_F(Menu, ExitGameAsksToQuitThenLogs) {
  menu()->ExitGame();
  EXPECT_TRUE(App::quitRequested());
  EXPECT_TRUE(t.engine().quitRequested());
  EXPECT_TRUE(logged("you've Quit the game"));
}

TEST_F(Menu, ThePrivacyPolicyAddressComesFromTheSettings) {
  const auto file = scratch.path() / "settings.json";
  std::ofstream(file) << R"({"privacyPolicyUrl":"https://example.org/kickbout-privacy"})";
  Settings::loadFiles(file, "");
  menu()->PrivatePolicy();
  EXPECT_EQ(App::lastOpenedUrl(), "https://example.org/kickbout-privacy");
}

}  // namespace
}  // namespace kb
