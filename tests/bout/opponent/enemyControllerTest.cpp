// The first opponent kind: its distance bands at the limits, its gate on idle and movement, the
// pins of its body, its health and its knockdown with the recovery two seconds later.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>

#include "bout/BoutTestScene.h"

namespace kb {
namespace {

using Names = std::vector<std::string>;

// SetUp builds the scene but runs no frame. Tests that look at started state call t.step() first;
// those that begin with frameAt() have the opponent's first frame as the one under test.
struct Opponent : ::testing::Test {
  void SetUp() override {
    test::registerBout();
    test::resetBoutStatics();
    Scene& s = t.newScene("Match1");
    p = test::addPlayer(s, Vec3(3.0f, 0.0f, 0.0f));
    p.anim->setCurrentState("block");  // keeps the player's own step quiet
    o = test::addOpponent<enemyController>(s, p.obj, Vec3(0.0f));
    ref = test::addReferee(s);
  }
  // Puts the player at distance d straight ahead along +X (so the measured distance is exactly d)
  // and runs one frame.
  void frameAt(float d) {
    p.obj->transform().localPosition = Vec3(d, 0.0f, 0.0f);
    // Every band trigger starts set, so the frame must clear each one that its band does not hold.
    for (const char* n : {"forward", "crosspunch", "HKick", "roundKick", "hook", "back"}) o.anim->setTrigger(n);
    // Silenced beforehand, so that a playing sound after the step was started by this very frame.
    o.throwPunchW->stop();
    t.step();
  }
  Names left() const {
    Names n = o.anim->triggers();
    n.erase(std::remove(n.begin(), n.end(), "Idle"), n.end());  // StartWalking's, checked apart
    return n;
  }
  test::TestEngine t;
  test::PlayerRig p;
  test::OpponentRig<enemyController> o;
  test::RefereeRig ref;
};

// The trigger names are sorted by character code, so "HKick" comes before "back" and "hook".
struct BandCase {
  float d;
  Names left;  // sorted
  bool swinging;
  std::size_t pins;  // noConstraints sequences started in the frame
};

float below(float x) { return std::nextafter(x, 0.0f); }
float above(float x) { return std::nextafter(x, 10.0f); }

TEST_F(Opponent, BandsAtTheirLimitsCompareTheFloatDistanceInDouble) {
  // A float "2.4" lies just above 2.4 and a float "1.4" just below 1.4, so the limits fall where the
  // double tests put them.
  const BandCase cases[] = {
      {5.0f, {"forward"}, false, 0},
      {3.4f, {"forward"}, false, 0},  // 3.4000001 > 3.4
      {below(3.4f), {}, false, 0},
      {3.0f, {}, false, 0},
      {2.6f, {"crosspunch"}, false, 0},  // 2.5999999 < 2.6
      {above(2.6f), {}, false, 0},
      {2.5f, {"crosspunch"}, false, 0},
      {2.4f, {"crosspunch"}, false, 0},  // 2.4000001 > 2.4: not yet hook
      {below(2.4f), {"hook"}, true, 1},
      {2.3f, {"HKick", "hook"}, true, 1},  // 2.2999999 < 2.3; roundKick is cleared again
      {2.2f, {"HKick", "hook"}, true, 1},
      {2.0f, {"HKick", "hook"}, true, 1},
      {1.9f, {"hook"}, true, 1},  // 1.8999999 < 1.9: outside the high kick
      {above(1.9f), {"HKick", "hook"}, true, 1},
      {above(1.4f), {"hook"}, true, 1},
      {1.4f, {"hook", "roundKick"}, true, 2},  // 1.3999999 < 1.4
      {1.0f, {"hook", "roundKick"}, true, 2},
      {0.4f, {"hook", "roundKick"}, true, 2},  // 0.40000001 > 0.4
      {below(0.4f), {"back", "hook", "roundKick"}, true, 2},
      {0.1f, {"back", "hook", "roundKick"}, true, 2},
  };
  // The 20 frames last a third of a second. That is shorter than the one second after which an
  // active frame sets "forward" again and the three seconds after which a pin ends, so no row is
  // disturbed by an earlier one.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "d=" << std::setprecision(9) << c.d);
    // The difference counts the sequences begun in this frame; pins from earlier rows are still
    // running and are part of the starting number.
    const std::size_t before = t.engine().routineCount();
    frameAt(c.d);
    EXPECT_EQ(left(), c.left);
    EXPECT_EQ(o.throwPunchW->isPlaying(), c.swinging);
    EXPECT_EQ(t.engine().routineCount() - before, c.pins);
    if (c.pins) {
      EXPECT_EQ(o.body->constraints(), enemyController::kPinnedFreeze);
    }
  }
}

TEST_F(Opponent, TheLogTellsDistanceHighKickAndRoundhouse) {
  // This is the opponent's first frame, so the log must hold its lines and nothing else.
  frameAt(2.25f);
  EXPECT_EQ(Log::lines(), (Names{"2.25", "", "Roundhouse"}));
}

TEST_F(Opponent, OnlyAnIdleOpponentWithMovementAllowedChooses) {
  // One active frame comes first, so the rotation and the number of pending calls are taken from
  // an opponent already at work.
  t.step();
  const Quat before = o.obj->transform().rotation();
  const std::size_t pending = t.engine().scheduler().pending();
  Log::clear();
  const Names untouched = {"HKick", "back", "crosspunch", "forward", "hook", "roundKick"};
  for (const char* state : {"hook", "Reaction"}) {
    o.anim->setCurrentState(state);
    // At 1.0 an active opponent would clear four of the six triggers, start two pins and turn, so
    // an unchanged set shows that the whole step was passed over.
    frameAt(1.0f);
    EXPECT_EQ(left(), untouched) << state;
  }
  o.anim->setCurrentState("Idle");
  GameContollers::allowMovement = false;
  frameAt(1.0f);
  EXPECT_EQ(left(), untouched);
  EXPECT_TRUE(Log::lines().empty());
  EXPECT_EQ(o.obj->transform().rotation(), before) << "a busy or frozen opponent does not even turn";
  // The three frames tried take 0.05 s, too short for the first frame's one-second call to come
  // due and lower the number.
  EXPECT_EQ(t.engine().scheduler().pending(), pending) << "nothing new scheduled";
}

TEST_F(Opponent, TurnsSevenTenthsOfTheWayEachActiveFrame) {
  frameAt(3.0f);  // player along +X: a quarter turn away at the start
  const Vec3 f = o.obj->transform().forward();
  // The start is unrotated and the player is 90 degrees away: 0.7 * 90 = 63.
  EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 63.0f, 1e-3f);
}

TEST_F(Opponent, WalksInAgainOneSecondAfterEveryActiveFrame) {
  frameAt(3.0f);  // one active frame, no band
  // A busy state makes this the last active frame: no later frame schedules another call or clears
  // "forward" once it is set.
  o.anim->setCurrentState("hook");
  const double t0 = Time::time();
  // Runs to one frame before the full second, with 1e-9 against rounding, so the step after the
  // loop is the exact frame on which the call is due.
  while (Time::time() + 1e-9 < t0 + 1.0 - test::TestEngine::kDt) {
    t.step();
    ASSERT_FALSE(o.anim->isTriggerSet("forward"));
  }
  t.step();
  EXPECT_TRUE(o.anim->isTriggerSet("forward"));
}

TEST_F(Opponent, FarAwayItWalksAndIsIdleATenthOfASecondLater) {
  frameAt(5.0f);
  // Leaving "Idle" keeps the following frames from scheduling a StartWalking of their own, so the
  // one seen below belongs to the far frame.
  o.anim->setCurrentState("forward");
  EXPECT_FALSE(o.anim->isTriggerSet("Idle"));
  // Ends on the frame just before the tenth of a second is reached; the single step after it must
  // bring the trigger.
  t.run(0.1 - test::TestEngine::kDt);
  EXPECT_FALSE(o.anim->isTriggerSet("Idle"));
  t.step();
  EXPECT_TRUE(o.anim->isTriggerSet("Idle"));
}

TEST_F(Opponent, EveryPinIsReleasedThreeSecondsAfterItsOwnStart) {
  t.step();
  EXPECT_EQ(o.body->constraints(), enemyController::kStartingFreeze);
  // Call the time of this frame T: both of its pins end at T + 3 s.
  frameAt(1.0f);  // two pins at once
  o.anim->setCurrentState("hook");
  t.run(1.0);
  o.anim->setCurrentState("Idle");
  // This frame falls one second and one frame after T and starts one pin, which therefore ends one
  // frame after T + 4 s.
  frameAt(2.0f);  // pinned again a second later
  o.anim->setCurrentState("hook");
  Log::clear();
  // One second and one frame have passed since T, so two seconds less two frames stop a frame
  // short of T + 3 s.
  t.run(2.0 - 2 * test::TestEngine::kDt);
  EXPECT_EQ(o.body->constraints(), enemyController::kPinnedFreeze);
  t.step();  // three seconds after the first frame
  EXPECT_EQ(o.body->constraints(), enemyController::kReleasedFreeze);
  EXPECT_EQ(Log::lines(), (Names{"noConstraints", "noConstraints"}));
  // Pinned again by hand, because the later pin would otherwise release a body already released
  // and its own end could not be seen.
  o.body->setConstraints(enemyController::kPinnedFreeze);
  t.run(1.0);
  EXPECT_EQ(o.body->constraints(), enemyController::kPinnedFreeze);
  t.step();
  EXPECT_EQ(o.body->constraints(), enemyController::kReleasedFreeze) << "the later pin's own release";
}

struct HealthCase {
  const char* name;
  int head;
  int body;
  int health;
  int knockdowns;
};

// A head blow costs 4 and a body blow 3. Thirty body blows leave 10, which still stands; 20 head
// and 4 body blows come to 100 - 80 - 12 = 8, which does not. A knockdown restores 100, so health
// and score are needed together to tell it from no blow at all.
const HealthCase kHealthCases[] = {
    {"22 head blows leave 12", 22, 0, 12, 0},     {"23 head blows knock down", 23, 0, 100, 1},
    {"30 body blows leave 10", 0, 30, 10, 0},     {"31 body blows knock down", 0, 31, 100, 1},
    {"20 head and 4 body leave 8: down", 20, 4, 100, 1}, {"20 head and 3 body leave 11", 20, 3, 11, 0},
};

TEST_F(Opponent, HealthArithmeticAndKnockdownThreshold) {
  t.step();
  for (const auto& c : kHealthCases) {
    SCOPED_TRACE(c.name);
    // The reset also covers the statics that the rigs claimed when they started, so the opponent,
    // its animator and the referee are put back by hand. No frame runs inside the loop, so the
    // delayed calls of one case's knockdown do not reach the next.
    test::resetBoutStatics();
    enemyController::instance = o.k;
    enemyController::anim2 = o.anim;
    GameContollers::instance = ref.g;
    ref.g->enemyScore = 0;
    o.k->enemyHealth = 100;
    for (int i = 0; i < c.head; ++i) o.k->enemyReact();
    for (int i = 0; i < c.body; ++i) o.k->stomachReact();
    EXPECT_EQ(o.k->enemyHealth, c.health);
    EXPECT_EQ(o.bar->value, static_cast<float>(c.health));
    EXPECT_EQ(GameContollers::playerScore, c.knockdowns);
  }
}

TEST_F(Opponent, BlowsReactInTheirOrder) {
  t.step();
  // Recorded from after the first frame, whose own trigger calls would otherwise come ahead of the
  // blow's.
  o.anim->recordCalls(true);
  o.k->enemyReact();
  EXPECT_EQ(o.anim->recordedCalls(), (Names{"set:Reaction", "clear:Idle", "set:headHit"}));
  EXPECT_TRUE(o.hit2->isPlaying());
  o.anim->clearRecordedCalls();
  o.k->stomachReact();
  EXPECT_EQ(o.anim->recordedCalls(), (Names{"set:Stomach", "clear:Idle", "set:Stomach"}));
  EXPECT_EQ(o.k->enemyHealth, 93);
}

TEST_F(Opponent, KnockdownFreezesTheBoutForTwoSeconds) {
  t.step();
  // 14 - 4 = 10 is still standing and 10 - 4 = 6 is down, so the first blow reacts normally and
  // the second is the knockdown.
  o.k->enemyHealth = 14;
  o.anim->recordCalls(true);
  o.k->enemyReact();
  o.k->enemyReact();
  const double t0 = Time::time();
  EXPECT_FALSE(GameContollers::allowMovement);
  EXPECT_EQ(GameContollers::playerScore, 1);
  EXPECT_TRUE(ref.points[0]->activeSelf());
  EXPECT_EQ(o.k->enemyHealth, 100);
  EXPECT_EQ(o.bar->value, 100.0f);
  EXPECT_TRUE(o.knockout->isPlaying());
  EXPECT_TRUE(o.hit1->isPlaying());
  // The second blow: its reaction, the knockdown, and the referee's walk-back; no "headHit".
  EXPECT_EQ(o.anim->recordedCalls(),
            (Names{"set:Reaction", "clear:Idle", "set:headHit", "set:Reaction", "set:knockedout", "set:back"}));
  // A blow while down still counts.
  o.hit2->stop();
  o.k->stomachReact();
  // The knockdown has already restored 100, so the body blow leaves 97. That value also makes the
  // later reset to 100 visible.
  EXPECT_EQ(o.k->enemyHealth, 97);
  EXPECT_TRUE(o.hit2->isPlaying());

  // Movement must stay off in each frame up to the one before the two seconds are complete.
  while (Time::time() + 1e-9 < t0 + 2.0 - test::TestEngine::kDt) {
    t.step();
    ASSERT_FALSE(GameContollers::allowMovement);
  }
  t.step();
  EXPECT_TRUE(GameContollers::allowMovement);
  EXPECT_EQ(o.k->enemyHealth, 100) << "the referee reset the health at 2 s";
  // Out of "Idle" the opponent's own frame does nothing, and with its triggers cleared "Idle" can
  // come back only through the delayed call.
  o.anim->setCurrentState("knockedout");
  for (const auto& n : o.anim->triggers()) o.anim->resetTrigger(n);
  // Two seconds are already gone, so five more less one frame end just before the seven.
  t.run(5.0 - test::TestEngine::kDt);
  EXPECT_FALSE(o.anim->isTriggerSet("Idle"));
  t.step();
  EXPECT_TRUE(o.anim->isTriggerSet("Idle")) << "StartWalking 7 s after the knockdown";
}

TEST_F(Opponent, ThePlayersSecondPointEndsTheBoutAtOnce) {
  t.step();
  // With one point already scored, the next knockdown is the deciding one: 5 - 3 = 2 is below the
  // threshold.
  GameContollers::playerScore = 1;
  // Started by hand so that the check below can see the knockdown stop it.
  o.throwPunchW->play();
  o.k->enemyHealth = 5;
  const std::size_t before = t.engine().routineCount();
  o.k->stomachReact();
  EXPECT_TRUE(GameContollers::allowMovement) << "doReset2 set it again";
  EXPECT_EQ(GameContollers::playerScore, 0);
  EXPECT_FALSE(o.throwPunchW->isPlaying());
  EXPECT_EQ(t.engine().routineCount() - before, 1u) << "the referee's restartGame2 only, no resetCharacters";
}

TEST_F(Opponent, TheFirstLiveOpponentKeepsItsClaim) {
  t.step();
  auto second = test::addOpponent<enemyController>(t.scene(), p.obj, Vec3(1.0f, 0.0f, 0.0f));
  t.step();
  EXPECT_EQ(enemyController::instance.get(), o.k);
  t.engine().destroy(*o.obj);
  // The destroyed opponent's claim is gone after this frame. The second one is still alive but
  // does not take the claim over.
  t.step();
  EXPECT_FALSE(enemyController::instance) << "a destroyed opponent reads empty";
  auto third = test::addOpponent<enemyController>(t.scene(), p.obj, Vec3(1.0f, 0.0f, 0.0f));
  // No frame has run since it was added, so an empty claim is taken as the opponent is created.
  EXPECT_EQ(enemyController::instance.get(), third.k);
  (void)second;
}

TEST_F(Opponent, SmallOperations) {
  t.step();
  o.k->FrontTurnAround();
  EXPECT_TRUE(o.anim->isTriggerSet("turn"));
  // Both turns set the same trigger, so it has to be cleared for the second check to mean
  // anything.
  o.anim->resetTrigger("turn");
  o.k->BackTurnAround();
  EXPECT_TRUE(o.anim->isTriggerSet("turn"));
  o.k->WalkBack();
  EXPECT_TRUE(o.anim->isTriggerSet("back"));
  o.k->enemyHealth = 40;
  o.k->resetHealth();
  EXPECT_EQ(o.k->enemyHealth, 100);
  EXPECT_EQ(o.bar->value, 100.0f);
  o.k->DestroyEndGame();
  // Called twice on purpose: the second call must leave the music, the opponent and the panel as
  // the first one set them, not toggle them back.
  o.k->DestroyEndGame();
  for (GameObject* m : o.music) EXPECT_FALSE(m->activeSelf());
  EXPECT_FALSE(o.enemyOff->activeSelf());
  EXPECT_TRUE(o.endPanel->activeSelf());
}

}  // namespace
}  // namespace kb
