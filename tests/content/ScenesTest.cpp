// Every menu and training scene loads from its file, runs ten seconds with nobody touching it and
// leaves nothing wrong in the log; the scenes that move on by themselves do so on time.
#include "content/ContentFixture.h"

namespace kb {
namespace {

using SceneTimes = test::ContentTest;

struct SceneRun : test::ContentTest, ::testing::WithParamInterface<const char*> {};

TEST_P(SceneRun, LoadsAndRunsTenSecondsCleanly) {
  const std::string name = GetParam();
  ASSERT_TRUE(engine->catalogue().hasScene(name));
  std::string error;
  ASSERT_TRUE(engine->loadNow(name, &error)) << error;
  step(10.0);
  EXPECT_TRUE(engine->lastLoadError().empty()) << engine->lastLoadError();
  EXPECT_EQ(unexpectedLog(), std::vector<std::string>{}) << name;
}

INSTANTIATE_TEST_SUITE_P(MenusAndTraining, SceneRun,
                         ::testing::Values("Splash", "MainMenu", "World1", "MainMeu", "TrainingIntro", "Tutorial",
                                           "Training", "CurlTraining"));

// The scenes that lead on without input: (scene, the scene it opens, when).
struct Timed {
  const char* scene;
  const char* next;
  double seconds;
};

TEST_F(SceneTimes, ScenesThatMoveOnByThemselvesDoSoOnTime) {
  for (const Timed& t : {Timed{"Splash", "MainMenu", 2.9}, Timed{"TrainingIntro", "Training", 3.0},
                         Timed{"Tutorial", "MainMeu", 12.0}}) {
    SCOPED_TRACE(t.scene);
    load(t.scene);
    step(t.seconds - 0.1);
    EXPECT_EQ(scene(), t.scene) << "too early";
    Json a = until(t.next, 0.2);
    EXPECT_EQ(a["scene"], t.next);
  }
}

TEST_F(SceneTimes, TrainingHubShowsItsButtonsAfterTheWarmUpOrAtOnceOnGotIt) {
  load("MainMeu");
  frames(1);
  EXPECT_EQ(get("Hub/Intro", "active"), true);
  EXPECT_EQ(get("Hub/Main", "active"), false);
  step(4.1);
  EXPECT_EQ(get("Hub/Intro", "active"), false);
  EXPECT_EQ(get("Hub/Main", "active"), true);

  load("MainMeu");
  frames(1);
  click("text=Got it");
  frames(1);
  EXPECT_EQ(get("Hub/Intro", "active"), false);
  EXPECT_EQ(get("Hub/Main", "active"), true);
}

}  // namespace
}  // namespace kb
