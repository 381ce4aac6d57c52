// Pause: the clock stops, the pause panel swaps in for the fighters, and back.
#include <gtest/gtest.h>

#include "career/CareerTestKit.h"
#include "career/menu/PausePanel.h"
#include "platform/core/Behaviour.h"

namespace kb {
namespace {

// Drives a PausePanel in a small scene holding two fighters, an inactive pause view and a bell
// that counts delayed calls. The fixture wires the panel's references by hand and runs one frame.
// The tests then call the panel directly and read the active flags, the game clock and the bell.
// Ispause and the time scale are static state that outlives a scene, so the last two tests check
// who clears them.
class Bell : public Behaviour {
 public:
  int rung = 0;
  double ringAt = -1.0;
  void Ring() {
    ++rung;
    ringAt = Time::time();
  }
  template <class R>
  static void reflect(R& r) {
    r.op("Ring", &Bell::Ring);
  }
};

struct Pause : test::CareerTest {
  PausePanel* panel = nullptr;
  GameObject *pauseView = nullptr, *player = nullptr, *enemy = nullptr;
  Bell* bell = nullptr;

  void SetUp() override {
    CareerTest::SetUp();
    test::TestEngine::reg<Bell>("Bell");
    Scene& s = t.newScene("Match1");
    player = s.createObject("Player");
    enemy = s.createObject("Enemy");
    pauseView = s.createObject("PausePanel");
    pauseView->setActive(false);
    bell = s.createObject("Clock")->addComponent<Bell>();
    panel = s.createObject("PauseButton")->addComponent<PausePanel>();
    panel->PauseBtnPanel2 = pauseView;
    panel->TurnOFFPlayer = player;
    panel->TurnOFFEnemy = enemy;
    // A newly added panel clears Ispause by the end of its first frame, so that frame is spent
    // here, before a test pauses.
    t.step();
  }
  void TearDown() override {
    // The scale is global: a test that ends or fails while paused would otherwise leave it at 0.
    Time::setTimeScale(1.0);
    CareerTest::TearDown();
  }
};

TEST_F(Pause, ShowAndHideSwapThePanelForTheFightersAndStopTheClock) {
  panel->ShowPausePanel();
  EXPECT_TRUE(PausePanel::Ispause);
  EXPECT_TRUE(pauseView->activeSelf());
  EXPECT_FALSE(player->activeSelf());
  EXPECT_FALSE(enemy->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.0);
  const double frozen = Time::time();
  t.run(1.0);
  EXPECT_EQ(Time::time(), frozen);
  EXPECT_EQ(Time::deltaTime(), 0.0);

  panel->ShowPausePanel();  // pausing twice stays paused
  EXPECT_TRUE(PausePanel::Ispause);

  panel->HidePausePanel();
  EXPECT_FALSE(PausePanel::Ispause);
  EXPECT_FALSE(pauseView->activeSelf());
  EXPECT_TRUE(player->activeSelf());
  EXPECT_TRUE(enemy->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0);

  // Resuming while running does the same all over again.
  pauseView->setActive(true);
  // Rebuilds the paused look by hand while Ispause is already false, so a HidePausePanel that
  // returned early when not paused would fail here.
  player->setActive(false);
  panel->HidePausePanel();
  EXPECT_FALSE(pauseView->activeSelf());
  EXPECT_TRUE(player->activeSelf());
}

TEST_F(Pause, ADelayedCallWaitsForResumePlusItsRemainingGameTime) {
  // The delay counts game time: the 5 seconds paused add nothing, 0.9 after resuming leaves 0.1 to
  // go, and 0.2 more makes 1.1, past the 1.0 due.
  bell->invoke("Ring", 1.0);
  panel->ShowPausePanel();
  t.run(5.0);
  EXPECT_EQ(bell->rung, 0);
  panel->HidePausePanel();
  t.run(0.9);
  EXPECT_EQ(bell->rung, 0);
  t.run(0.2);
  EXPECT_EQ(bell->rung, 1);
}

TEST_F(Pause, StartingAPanelClearsThePauseFlag) {
  PausePanel::Ispause = true;
  t.scene().createObject("OtherPause")->addComponent<PausePanel>();
  t.step();
  EXPECT_FALSE(PausePanel::Ispause);
}

TEST_F(Pause, LeavingTheMatchWhilePausedDoesNotCarryAStoppedClockIntoTheNextScene) {
  panel->ShowPausePanel();
  Scenes::load("MainMenu");
  t.step();
  ASSERT_EQ(t.scene().name(), "MainMenu");
  EXPECT_EQ(Time::timeScale(), 1.0);
  EXPECT_FALSE(PausePanel::Ispause);
}

}  // namespace
}  // namespace kb
