// A decided bout stays decided, and leaving it leaves nothing behind: real bouts in Match1, fought
// through the controls and the limbs' contacts. Where a test needs the opponent one blow from a
// knockdown, it sets the health and lets a real jab land the blow.
#include <functional>

#include "GameFixture.h"
#include "platform/ads/AdsSdk.h"
#include "platform/ads/HouseAdNetwork.h"

namespace kb::test {
namespace {

constexpr double kDt = 1.0 / 60.0;

class DecidedBout : public GameTest {
 protected:
  GameObject* at(const char* path) { return engine->scene().findByPath(path); }
  bool shown(const char* path) {
    GameObject* o = at(path);
    return o && o->activeInHierarchy();
  }
  void tap(const char* path) {
    GameObject* o = at(path);
    ASSERT_NE(o, nullptr) << path;
    engine->input().push(PointerDown{++pointer_, Vec2{0.0f}, Handle<GameObject>(o)});
    engine->input().push(PointerUp{pointer_});
  }
  void holdDown(const char* path) {
    GameObject* o = at(path);
    ASSERT_NE(o, nullptr) << path;
    engine->input().push(PointerDown{++pointer_, Vec2{0.0f}, Handle<GameObject>(o)});
  }
  // Steps until `done` holds, at most `seconds`; whether it held.
  bool stepUntil(double seconds, const std::function<bool()>& done) {
    for (double t = 0; t < seconds; t += kDt) {
      if (done()) return true;
      engine->frame(kDt);
    }
    return done();
  }
  static int opponentHealth() { return enemyController::instance ? enemyController::instance->enemyHealth : -1; }
  static bool opponentDown() {
    return enemyController::anim2 && enemyController::anim2->currentState() == "knockedout";
  }
  // The opponent one jab from a knockdown; the player jabs until the opponent goes down.
  bool knockTheOpponentDown(double seconds) {
    if (!stepUntil(10.0, [] { return !opponentDown(); })) return false;
    enemyController::instance->enemyHealth = 12;
    int frame = 0;
    return stepUntil(seconds, [&] {
      if (opponentDown()) return true;
      if (++frame % 6 == 0) tap("HUD/Attacks/Lpunch");
      return false;
    });
  }

  int pointer_ = 100;
};

// An idle winner is knocked down twice by the opponent after the win panel: the bout stays won.
TEST_F(DecidedBout, AWonBoutStaysWonWhileTheOpponentGoesOn) {
  ASSERT_EQ(play("Match1", false), 0) << printed.str();
  ASSERT_TRUE(shown("WinPanel"));
  ASSERT_EQ(ProgressStore::getInt("Level2"), 1);
  const std::string high = ProgressStore::getString("HighScore");
  int knockdowns = 0;
  bool wasDown = false;
  bool loseShown = false;
  stepUntil(90.0, [&] {
    const bool down = fighterController::anim && fighterController::anim->currentState() == "knockedout";
    knockdowns += down && !wasDown;
    wasDown = down;
    loseShown = loseShown || shown("LosePanel");
    return false;
  });
  EXPECT_GE(knockdowns, 1) << "the opponent knocked the idle winner down again";
  EXPECT_FALSE(loseShown) << "a lose panel over the won bout";
  EXPECT_TRUE(shown("WinPanel"));
  EXPECT_EQ(GameContollers::instance->enemyScore, 0);
  EXPECT_EQ(ProgressStore::getString("HighScore"), high);
}

// At one to two down the player gets up and knocks the opponent down before the lose panel comes:
// no win panel, no unlock.
TEST_F(DecidedBout, ALostBoutStaysLostWhenTheOpponentGoesDownAfterwards) {
  ASSERT_TRUE(engine->loadNow("Match1"));
  ASSERT_TRUE(stepUntil(5.0, [] { return enemyController::instance.get() != nullptr; }));
  ASSERT_TRUE(knockTheOpponentDown(30.0));
  ASSERT_EQ(GameContollers::playerScore, 1);
  ASSERT_TRUE(stepUntil(200.0, [&] { return GameContollers::instance->enemyScore == 2; }));
  // Up again after the fall, just before the lose panel.
  ASSERT_TRUE(stepUntil(6.0, [&] { return fighterController::instance->idle() && !opponentDown(); }));
  ASSERT_FALSE(shown("LosePanel"));
  ASSERT_TRUE(knockTheOpponentDown(2.0)) << "the jab landed before the lose panel";
  stepUntil(12.0, [] { return false; });
  EXPECT_TRUE(shown("LosePanel"));
  EXPECT_FALSE(shown("WinPanel"));
  EXPECT_EQ(ProgressStore::getInt("Level2"), 0);
  EXPECT_EQ(GameContollers::playerScore, 1);
}

// A knockdown after the win freezes the fighters for two seconds; "Next match" pressed within them
// while the walk-back control is held: the corridor of match 2 starts as a fresh bout would, and the
// fighter walks to its door.
TEST_F(DecidedBout, NextMatchRightAfterALateKnockdownLeavesNothingBehind) {
  ASSERT_EQ(play("Match1", false), 0) << printed.str();
  ASSERT_TRUE(shown("WinPanel"));
  ASSERT_TRUE(knockTheOpponentDown(6.0));
  ASSERT_FALSE(GameContollers::allowMovement) << "the late knockdown froze the fighters";
  holdDown("HUD/Controls/walkBackController");
  tap("WinPanel/Next");
  ASSERT_TRUE(stepUntil(10.0, [&] {
    if (HouseAdNetwork* house = AdsSdk::instance().house()) house->pressClose();  // once closable
    return engine->scene().name() == "Level2";
  }));
  EXPECT_TRUE(GameContollers::allowMovement);
  EXPECT_EQ(GameContollers::playerScore, 0);
  EXPECT_EQ(GameContollers::round, 0);
  EXPECT_FALSE(fighterController::back);
  EXPECT_FALSE(fighterController::isAttacking);
  engine->frame(kDt);
  GameObject* walker = fighterController::instance ? &fighterController::instance->gameObject() : nullptr;
  ASSERT_NE(walker, nullptr);
  const Vec3 from = walker->transform().position();
  holdDown("HUD/Controls/walkForwardController");
  const bool left = stepUntil(20.0, [&] { return engine->scene().name() != "Level2"; });
  EXPECT_TRUE(left || glm::distance(walker->transform().position(), from) > 2.0f)
      << "the fighter walks in the corridor after the bout";
}

}  // namespace
}  // namespace kb::test
