// The menu behaviours as the scenes use them: buttons bound to their operations by name.
#include <gtest/gtest.h>

#include "career/CareerTestKit.h"
#include "career/menu/PausePanel.h"
#include "platform/ui/Button.h"

namespace kb {
namespace {

// Scenes are loaded from JSON text and driven by clicks, so these tests cover the binding of
// onClick entries (a target path and an operation name) as well as the operations. Pausing changes
// Time's scale, which is process-wide and outlives a scene.
struct MenuScenes : test::CareerTest {
  void TearDown() override {
    // The base fixture resets Ispause but not the time scale; a test that ended while paused would
    // leave 0 for the next one.
    Time::setTimeScale(1.0);
    CareerTest::TearDown();
  }
  // The path must exist in the current scene, as the found object is used directly.
  Button* button(const std::string& path) { return t.scene().findByPath(path)->getComponent<Button>(); }
};

TEST_F(MenuScenes, PauseAndResumeButtonsOfAMatch) {
  // Targets come in two forms here: "HUD/PauseBtn#PausePanel" names the component, while
  // "HUD/PauseBtn" names just the object.
  addScene("Match4", R"({"objects":[
    {"name":"Player"},{"name":"Enemy"},
    {"name":"HUD","children":[
      {"name":"PauseBtn","components":[{"type":"PausePanel","PauseBtnPanel":"HUD/PauseBtn",
        "PauseBtnPanel2":"HUD/PauseView","TurnOFFPlayer":"Player","TurnOFFEnemy":"Enemy"},
        {"type":"Button","onClick":[{"target":"HUD/PauseBtn#PausePanel","op":"ShowPausePanel"}]}]},
      {"name":"PauseView","active":false,"children":[
        {"name":"Resume","components":[{"type":"Button","onClick":[{"target":"HUD/PauseBtn","op":"HidePausePanel"}]}]},
        {"name":"Quit","components":[{"type":"refresh","sceneBuildIndex":"MainMenu"},
          {"type":"Button","onClick":[{"target":"HUD/PauseView/Quit","op":"RefreshLevel"}]}]}]}]}]})");
  load("Match4");
  t.step();

  button("HUD/PauseBtn")->click();
  EXPECT_TRUE(PausePanel::Ispause);
  EXPECT_EQ(Time::timeScale(), 0.0);
  EXPECT_FALSE(t.scene().findByPath("Player")->activeSelf());
  button("HUD/PauseView/Resume")->click();
  EXPECT_FALSE(PausePanel::Ispause);
  EXPECT_EQ(Time::timeScale(), 1.0);
  EXPECT_TRUE(t.scene().findByPath("Enemy")->activeSelf());

  // Pauses again to leave by Quit instead of Resume: the main menu must not start with time
  // stopped.
  button("HUD/PauseBtn")->click();
  button("HUD/PauseView/Quit")->click();
  t.step();
  EXPECT_EQ(t.scene().name(), "MainMenu");
  EXPECT_EQ(Time::timeScale(), 1.0);
}

TEST_F(MenuScenes, TheCareerSceneTimerAndTheSplashScreenFromFiles) {
  // The Timer gets no fields; one step in Level3 stores 1 for Level4 and 5500 for Level3_score.
  addScene("Level3", R"({"objects":[{"name":"Clock","components":[{"type":"Timer"}]}]})");
  addScene("Splash", R"({"objects":[{"name":"Logo","components":[{"type":"logo"}]}]})");
  load("Level3");
  t.step();
  EXPECT_EQ(ProgressStore::getInt("Level4"), 1);
  EXPECT_EQ(ProgressStore::getInt("Level3_score"), 5500);
  load("Splash");
  t.run(3.0);
  EXPECT_EQ(t.scene().name(), "MainMenu");
}

}  // namespace
}  // namespace kb
