// The timed panels that lead into training without any input.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Binding.h"
#include "platform/store/TempDir.h"
#include "training/TrainingFixture.h"
#include "training/panels/SceneAfterDelay.h"
#include "training/panels/trainPanel.h"

namespace kb {
namespace {

struct Panels : ::testing::Test {
  void SetUp() override { test::registerForTraining(); }
  // The hub's warm-up: the intro shown, the main panel hidden, a trainPanel to swap them, started.
  trainPanel* warmUp() {
    Scene& s = t.newScene("Intro");
    mainPanel = s.createObject("Main");
    mainPanel->setActive(false);
    intro = s.createObject("Intro");
    auto* p = s.createObject("Panels")->addComponent<trainPanel>();
    p->mainPanel = mainPanel;
    p->trainPanels = intro;
    // The four-second wait counts from this frame, so the times in the tests below are measured
    // from the moment warmUp returns.
    t.step();  // starts
    return p;
  }
  test::TestEngine t;
  GameObject* mainPanel = nullptr;
  GameObject* intro = nullptr;
};

TEST_F(Panels, TrainPanelSwapsBothPanelsFourSecondsAfterStart) {
  warmUp();
  // Runs to one frame before the deadline, so that the single step afterwards is the frame in
  // which both panels must change.
  t.run(4.0 - 1.0 / 60);
  EXPECT_FALSE(mainPanel->activeSelf());
  EXPECT_TRUE(intro->activeSelf());
  t.step();
  EXPECT_TRUE(mainPanel->activeSelf());
  EXPECT_FALSE(intro->activeSelf());
}

// The early call does half of the swap: the intro stays up beside the main panel until the timed
// swap hides it. Calling early does not cancel that timer.
TEST_F(Panels, TrainPanelCalledEarlyShowsTheMainPanelAtOnce) {
  callOperation(*warmUp(), "Trainng", Json());
  EXPECT_TRUE(mainPanel->activeSelf());
  EXPECT_TRUE(intro->activeSelf());
  t.run(4.0);
  EXPECT_TRUE(mainPanel->activeSelf());
  EXPECT_FALSE(intro->activeSelf());
}

// The component type that leads to the next scene, and how long it waits before loading it.
struct SceneChange {
  const char* type;
  double seconds;
};

class NextScene : public Panels, public ::testing::WithParamInterface<SceneChange> {
 protected:
  void SetUp() override {
    // Overriding SetUp hides the base version, so it has to be called explicitly or the component
    // types are not registered.
    Panels::SetUp();
    test::addScene(t.engine().catalogue(), dir.path(), "Training1", R"({"objects":[{"name":"Gym"}]})");
  }
  // A member, so that the directory holding the scene file lasts until the load, which happens
  // late in the test.
  test::TempDir dir;
};

TEST_P(NextScene, LoadsByItselfAfterItsDelay) {
  const SceneChange c = GetParam();
  // The type name is spliced into the file text, so one test body covers both components. They
  // share the "BuilNameIdex" field, which names the scene to load.
  Json doc = Json::parse(R"({"objects":[{"name":"Lead","components":[{"type":")" + std::string(c.type) +
                         R"(","BuilNameIdex":"Training1"}]}]})");
  test::loadScene(t, "Lead", doc);
  t.step();  // starts
  t.run(c.seconds - 1.0 / 60);
  EXPECT_EQ(t.engine().scene().name(), "Lead");
  t.step();
  EXPECT_EQ(t.engine().scene().name(), "Training1");
  EXPECT_NE(t.engine().scene().findByPath("Gym"), nullptr);
}

// The type name becomes the test name's suffix, so a new entry needs a type made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Leads, NextScene,
                         ::testing::Values(SceneChange{"Training", 3.0}, SceneChange{"Tutorial", 12.0}),
                         [](const auto& info) { return std::string(info.param.type); });

}  // namespace
}  // namespace kb
