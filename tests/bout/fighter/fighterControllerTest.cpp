// The player fighter: the triggers its per-frame step leaves for the held flags, attacks from the
// idle state only, health and knockdowns, recovery and the match-won view.
#include <gtest/gtest.h>

#include "bout/BoutTestScene.h"
#include "platform/core/Binding.h"

namespace kb {
namespace {

using Calls = std::vector<std::string>;

// Puts one player fighter, an opponent and a referee into a scene, advances it frame by frame or
// calls the fighter's methods directly, and compares the animator's recorded calls, in order, with
// written lists. The control flags are static, so SetUp resets them before the scene is built, and
// table tests that raise them do so again for each row. Tests that go through frame() see one
// step's calls. Those that call react() or an attack directly read what has gathered since
// recording began or was last cleared.
struct Fighter : ::testing::Test {
  void SetUp() override {
    test::registerBout();
    test::resetBoutStatics();
    Scene& s = t.newScene("Match1");
    p = test::addPlayer(s);
    opp = s.createObject("Opponent");
    opp->transform().localPosition = Vec3(3.0f, 0.0f, 0.0f);
    p.f->EnemyTarget = opp;
    ref = test::addReferee(s);
    t.step();  // start: the animator is taken, colliders on
    // Recording starts after the first step, so the calls made at start-up stay out of the lists
    // that tests read without clearing first.
    p.anim->recordCalls(true);
  }
  // The calls one frame's step makes.
  Calls frame() {
    // Clearing before the step limits the result to that one frame. Recording itself stays on from
    // SetUp.
    p.anim->clearRecordedCalls();
    t.step();
    return p.anim->recordedCalls();
  }
  test::TestEngine t;
  test::PlayerRig p;
  GameObject* opp = nullptr;
  test::RefereeRig ref;
};

// Calls of a trigger driven by a false flag.
Calls off(const std::string& trigger) { return {"set:Idle", "clear:" + trigger}; }
// The order is the reverse of off(): the trigger is set first, then Idle is cleared. A later off()
// pair in the same frame therefore sets Idle again.
Calls on(const std::string& trigger) { return {"set:" + trigger, "clear:Idle"}; }
Calls join(std::initializer_list<Calls> parts) {
  Calls out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct FrameCase {
  const char* name;
  // Pointers to the static flags to raise for the row. An empty list leaves them as the reset put
  // them.
  std::vector<bool*> held;
  const char* state;  // the animator's current state
  bool attacking;     // isAttacking at the start of the frame
  bool allowMovement;
  Calls expected;
};

// Lists are compared call by call, so order counts as well as content. With nothing held there are
// nine off pairs, 18 calls. With back held and forward not, forward's pair is left out altogether,
// which gives eight pairs, 16 calls. A busy fighter issues only the three guard pairs, and frozen
// movement issues none, even with a guard held.
TEST_F(Fighter, PerFrameTriggersFollowTheFlagsInTheirFixedOrder) {
  const auto guardsOff = join({off("LBlock"), off("block"), off("RBlock")});
  const FrameCase cases[] = {
      {"nothing held", {}, "Idle", false, true,
       join({off("back"), off("forward"), off("leftPivot"), off("rightPivot"), off("right"), off("left"), guardsOff})},
      {"walk back leaves forward alone", {&fighterController::back}, "Idle", false, true,
       join({on("back"), off("leftPivot"), off("rightPivot"), off("right"), off("left"), guardsOff})},
      {"walk forward", {&fighterController::forward}, "Idle", false, true,
       join({off("back"), on("forward"), off("leftPivot"), off("rightPivot"), off("right"), off("left"), guardsOff})},
      {"forward and back together", {&fighterController::forward, &fighterController::back}, "Idle", false, true,
       join({on("back"), on("forward"), off("leftPivot"), off("rightPivot"), off("right"), off("left"), guardsOff})},
      {"pivot left and step right", {&fighterController::LPivot, &fighterController::RMove}, "Idle", false, true,
       join({off("back"), off("forward"), on("leftPivot"), off("rightPivot"), on("right"), off("left"), guardsOff})},
      {"busy attacking: guards only", {&fighterController::back, &fighterController::Blocking}, "jab", true, true,
       join({off("LBlock"), on("block"), off("RBlock")})},
      {"all three guards while busy",
       {&fighterController::LBlocking, &fighterController::Blocking, &fighterController::RBlocking}, "hook", true, true,
       join({on("LBlock"), on("block"), on("RBlock")})},
      {"movement frozen", {&fighterController::forward, &fighterController::Blocking}, "Idle", false, false, {}},
      {"idle again clears the busy flag first", {&fighterController::RPivot}, "Idle", true, true,
       join({off("back"), off("forward"), off("leftPivot"), on("rightPivot"), off("right"), off("left"), guardsOff})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One fixture serves the whole table, so a flag raised for one row would otherwise still be up
    // in the next. The reset has to come before the row's own flags are written.
    test::resetBoutStatics();
    // The animator reference is static as well, and start already ran in SetUp, so it is assigned
    // by hand after the reset.
    fighterController::anim = p.anim;
    for (bool* f : c.held) *f = true;
    // The last row begins with this flag up while the animator is in Idle, and still expects the
    // movement pairs. The step must therefore lower the flag before it chooses between the full
    // list and the guards.
    fighterController::isAttacking = c.attacking;
    GameContollers::allowMovement = c.allowMovement;
    p.anim->setCurrentState(c.state);
    EXPECT_EQ(frame(), c.expected);
  }
}

// Both on pairs clear Idle, but the pivots, side steps and guards that follow are off and set it
// again. The frame ends with Idle set next to the two held triggers.
TEST_F(Fighter, HeldFlagsLeaveTheirTriggersSetAlongsideIdle) {
  fighterController::forward = true;
  fighterController::back = true;
  frame();
  EXPECT_EQ(p.anim->triggers(), (Calls{"Idle", "back", "forward"}));
}

// The opponent lies at 90 degrees, and an idle frame covers half of what remains: 0 to 45, then 45
// to 67.5. The jab frame adds nothing, and the next idle frame goes to 67.5 + 22.5 / 2 = 78.75.
TEST_F(Fighter, FacesTheOpponentHalfwayEachIdleFrameOnly) {
  // Opponent straight to the right (+X): half of the way per frame, from facing +Z.
  p.obj->transform().localRotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
  frame();
  const Vec3 f1 = p.obj->transform().forward();
  // With x as the first argument the angle is measured from +Z towards +X, so facing the opponent
  // exactly would read 90.
  EXPECT_NEAR(glm::degrees(std::atan2(f1.x, f1.z)), 45.0f, 1e-3f);
  frame();
  const Vec3 f2 = p.obj->transform().forward();
  EXPECT_NEAR(glm::degrees(std::atan2(f2.x, f2.z)), 67.5f, 1e-3f);
  p.anim->setCurrentState("jab");
  frame();
  EXPECT_NEAR(glm::degrees(std::atan2(p.obj->transform().forward().x, p.obj->transform().forward().z)), 67.5f, 1e-3f);
  // Frozen movement still turns the fighter.
  p.anim->setCurrentState("Idle");
  GameContollers::allowMovement = false;
  frame();
  EXPECT_NEAR(glm::degrees(std::atan2(p.obj->transform().forward().x, p.obj->transform().forward().z)), 78.75f,
              1e-3f);
}

struct AttackCase {
  const char* op;
  // Whether the attack plays the punch sound; the guard in the table does not.
  bool sound;
  Calls expected;
};

// Every operation is tried from three animator states. Outside Idle it must make no animator call,
// play no sound and leave isAttacking down.
TEST_F(Fighter, AttacksStartOnlyFromIdle) {
  const AttackCase cases[] = {
      {"Lpunch", true, {"set:jab", "clear:Idle"}},
      {"Rpunch", true, {"set:jabcross"}},
      {"uppercut", true, {"clear:Idle", "set:uppercut"}},
      {"hook", true, {"clear:Idle", "set:hook"}},
      {"roundKick", true, {"clear:Idle", "set:roundKick"}},
      {"knee", true, {"clear:Idle", "set:knee"}},
      {"Rblock", false, {"clear:Idle", "set:RBlock"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    for (const char* state : {"Idle", "block", "Reaction"}) {
      SCOPED_TRACE(state);
      const bool idle = std::string(state) == "Idle";
      // The idle pass raises this flag and may start the sound. Both are put back, or the
      // following states would fail on what the idle pass left behind.
      fighterController::isAttacking = false;
      p.throwpunch->stop();
      p.anim->setCurrentState(state);
      p.anim->clearRecordedCalls();
      // A failed call by name ends the test here, since the checks below would otherwise judge an
      // attack that did not run.
      ASSERT_TRUE(callOperation(*p.f, c.op, nullptr));
      EXPECT_EQ(p.anim->recordedCalls(), idle ? c.expected : Calls{});
      EXPECT_EQ(p.throwpunch->isPlaying(), idle && c.sound);
      EXPECT_EQ(fighterController::isAttacking, idle);
    }
  }
}

// Movement is gated by allowMovement, attacks by the animator state. The frame issues nothing
// although forward is held, yet the direct Lpunch() still sounds and sets its trigger.
TEST_F(Fighter, FrozenMovementStillLetsAnIdleFighterAttack) {
  GameContollers::allowMovement = false;
  fighterController::forward = true;
  EXPECT_EQ(frame(), Calls{});
  p.f->Lpunch();
  EXPECT_TRUE(p.throwpunch->isPlaying());
  EXPECT_TRUE(p.anim->isTriggerSet("jab"));
}

struct HealthCase {
  const char* name;
  int startHealth;
  int reacts;  // blows of 4
  int lows;    // low kicks of 5
  int health;  // afterwards
  int knockdowns;
};

// A fighter goes down when a blow leaves less than 10, and health then returns to 100. Twenty
// blows and three kicks take 100 to 20, then 15, 10 and 5, so the third kick is the one that
// knocks down. In the last row the 23rd blow leaves 8 and resets health, and the next 23 repeat
// the run.
TEST_F(Fighter, HealthAndKnockdownThresholds) {
  const HealthCase cases[] = {
      {"14 less 4 is 10: still up", 14, 1, 0, 10, 0},
      {"10 less 4 goes down", 10, 1, 0, 100, 1},
      {"22 blows leave 12", 100, 22, 0, 12, 0},
      {"the 23rd blow goes down", 100, 23, 0, 100, 1},
      {"18 low kicks leave exactly 10", 100, 0, 18, 10, 0},
      {"the 19th low kick goes down", 100, 0, 19, 100, 1},
      {"mixed: 20 blows and 3 kicks leave 5: down", 100, 20, 3, 100, 1},
      {"46 blows: two knockdowns", 100, 46, 0, 100, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Health and score carry over between rows, so both are set afresh. No frame runs between the
    // blows, and the animator stays in Idle, where blows count.
    p.f->Health = c.startHealth;
    ref.g->enemyScore = 0;
    for (int i = 0; i < c.reacts; ++i) p.f->react();
    for (int i = 0; i < c.lows; ++i) p.f->enemyReactLow();
    EXPECT_EQ(p.f->Health, c.health);
    EXPECT_EQ(p.bar->value, static_cast<float>(c.health));
    EXPECT_EQ(ref.g->enemyScore, c.knockdowns);
  }
}

TEST_F(Fighter, ABlowWhileIdleSoundsDamagesAndReacts) {
  p.f->enemyReactLow();
  EXPECT_TRUE(fighterController::isAttacking);
  EXPECT_TRUE(p.hit2->isPlaying());
  EXPECT_EQ(p.f->Health, 95);
  EXPECT_EQ(p.anim->recordedCalls(), (Calls{"clear:Idle", "set:bodyHit"}));
}

// Nothing is reset between states, so health, sound, flag and calls must still be untouched after
// the last one.
TEST_F(Fighter, BlowsOutsideIdleChangeNothing) {
  for (const char* state : {"block", "jab", "Reaction", "forward", "knockedout"}) {
    SCOPED_TRACE(state);
    p.anim->setCurrentState(state);
    p.f->react();
    p.f->enemyReactLow();
    EXPECT_EQ(p.f->Health, 100);
    EXPECT_FALSE(p.hit2->isPlaying());
    EXPECT_FALSE(fighterController::isAttacking);
    EXPECT_EQ(p.anim->recordedCalls(), Calls{});
  }
}

// The first blow leaves 10, which keeps the fighter up; the second leaves 6 and knocks down. In
// the recorded calls the knockdown trigger comes before the second blow's own reaction pair, so
// react() finishes its reaction after the knockdown.
TEST_F(Fighter, KnockdownReportsTheReferee) {
  p.f->Health = 14;
  p.f->react();
  p.f->react();
  EXPECT_EQ(ref.g->enemyScore, 1);
  EXPECT_TRUE(ref.points[2]->activeSelf()) << "the referee showed the opponent's first point";
  EXPECT_TRUE(ref.pm1->activeSelf()) << "and started the knockdown presentation";
  EXPECT_TRUE(p.hit1->isPlaying());
  EXPECT_TRUE(p.knockout->isPlaying());
  EXPECT_FALSE(p.m0->enabled());
  EXPECT_FALSE(p.m1->enabled());
  EXPECT_EQ(p.f->Health, 100);
  EXPECT_EQ(p.bar->value, 100.0f);
  EXPECT_TRUE(GameContollers::allowMovement) << "the player's knockdown does not freeze movement";
  // The reaction follows the knockdown trigger.
  EXPECT_EQ(p.anim->recordedCalls(), (Calls{"clear:Idle", "set:Reaction", "set:knockedout", "clear:Idle", "set:Reaction"}));
}

TEST_F(Fighter, CollidersComeBackEightAndAHalfSecondsAfterResetHealth) {
  // resetHealth() is called directly here, without a knockdown before it, so the colliders are
  // switched off by hand to make their return visible.
  p.f->SetAllMeshColliders(false);
  const double t0 = Time::time();
  p.f->resetHealth();
  EXPECT_EQ(p.f->Health, 100);
  EXPECT_EQ(p.bar->value, 100.0f);
  t.run(4.0);
  // This second knockdown comes 4 s in. Were the pending recovery put off by it, the colliders
  // would still be off at t0 + 8.5.
  p.f->knockedout();  // down again while the first recovery is pending
  // Stops one frame short of the recovery time, so that the single step after the loop lands on
  // it. The small tolerance absorbs rounding in the summed frame times.
  while (Time::time() + 1e-9 < t0 + 8.5 - test::TestEngine::kDt) {
    t.step();
    ASSERT_FALSE(p.m0->enabled()) << Time::time();
  }
  t.step();
  EXPECT_NEAR(Time::time(), t0 + 8.5, 1e-6);
  EXPECT_TRUE(p.m0->enabled());
  EXPECT_TRUE(p.m1->enabled());
}

TEST_F(Fighter, MatchWonSilencesTheMusicAndShowsThePanel) {
  p.f->DestroyEndGame();
  for (GameObject* m : p.music) EXPECT_FALSE(m->activeSelf());
  EXPECT_TRUE(p.levelComplete->activeSelf());
}

// With one entry in M only that collider changes, and m1, no longer listed, stays enabled. With M
// empty, knockedout() must still reach the referee and score.
TEST_F(Fighter, FewerThanTwoMeshCollidersAreSwitchedWithoutFault) {
  p.f->M = {p.m0};
  p.f->SetAllMeshColliders(false);
  EXPECT_FALSE(p.m0->enabled());
  EXPECT_TRUE(p.m1->enabled());
  p.f->M.clear();
  p.f->knockedout();
  EXPECT_EQ(ref.g->enemyScore, 1);
}

TEST_F(Fighter, KnockdownWithoutARefereeStillPutsTheFighterDown) {
  ref.g->gameObject().setActive(false);
  t.engine().destroy(ref.g->gameObject());
  t.step();
  // The step after destroy() must have left the static instance empty; otherwise the rest would
  // not test the case without a referee.
  ASSERT_FALSE(GameContollers::instance);
  p.f->Health = 9;
  p.f->react();
  EXPECT_EQ(p.f->Health, 100);
  EXPECT_TRUE(p.anim->isTriggerSet("knockedout"));
  EXPECT_FALSE(p.m0->enabled());
}

// Fields are looked up by name and used with a null object, which works because the field is
// static. The value set must show in the C++ variable and read back the same.
TEST_F(Fighter, TheConsoleReachesTheStaticFlags) {
  const TypeInfo* info = TypeRegistry::global().find("fighterController");
  ASSERT_NE(info, nullptr);
  const FieldInfo* f = info->field("forward");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isStatic);
  // Setting a bool needs no object looked up, so a resolver that finds nothing is enough.
  struct NoRefs : RefContext {
    GameObject* resolve(const std::string&) override { return nullptr; }
  } refs;
  f->set(nullptr, Json(true), refs);
  EXPECT_TRUE(fighterController::forward);
  EXPECT_EQ(f->get(nullptr), Json(true));
}

}  // namespace
}  // namespace kb
