// The three further opponent kinds: their bands (float limits 2.0, 1.5 and 0, double limits
// elsewhere), their choosing in every frame, their trigger names and their end operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>

#include "bout/BoutTestScene.h"
#include "platform/core/TypeRegistry.h"

namespace kb {
namespace {

using Names = std::vector<std::string>;

// A full scene for one opponent kind. The constructor resets the statics before the rigs are added
// and then runs one frame, with the player at 3.0, a distance at which no band holds.
template <class Kind>
struct Bench {
  test::TestEngine t;
  test::PlayerRig p;
  test::OpponentRig<Kind> o;
  test::RefereeRig ref;
  Bench() {
    test::registerBout();
    test::resetBoutStatics();
    Scene& s = t.newScene("Match5");
    p = test::addPlayer(s, Vec3(3.0f, 0.0f, 0.0f));
    // Held in "block" so that the player's own step does not interfere with what the opponent
    // does.
    p.anim->setCurrentState("block");
    o = test::addOpponent<Kind>(s, p.obj, Vec3(0.0f));
    ref = test::addReferee(s);
    t.step();
  }
  // Places the player at distance d, runs one frame and returns the triggers that survived it.
  // Since the bands' triggers go in set, a name in the result means its band held, and a missing
  // one means the frame cleared it.
  Names frameAt(float d, const char* state = "Idle") {
    p.obj->transform().localPosition = Vec3(d, 0.0f, 0.0f);
    o.anim->setCurrentState(state);
    // Every band trigger of the kind starts set, so the frame must clear each one whose band fails.
    for (const auto& n : o.anim->triggers()) o.anim->resetTrigger(n);
    // Kind 4 spells this trigger "Rkick". It gets just that spelling, because it would leave an
    // "RKick" standing in every result.
    for (const char* n : {"forward", "crosspunch", "HKick", std::is_same_v<Kind, EnemyController4> ? "Rkick" : "RKick",
                          "Knee", "hook", "back"})
      o.anim->setTrigger(n);
    t.step();
    Names left = o.anim->triggers();
    // "Idle" is not one of the band triggers set above, so it is dropped before the comparison.
    left.erase(std::remove(left.begin(), left.end(), "Idle"), left.end());
    return left;
  }
};

// Gives the neighbouring float towards zero, and above() the one towards 10, so a limit can be
// tested on both sides at the smallest possible step. Both hold for values between 0 and 10.
float below(float x) { return std::nextafter(x, 0.0f); }
float above(float x) { return std::nextafter(x, 10.0f); }

struct BandCase {
  float d;
  // Sorted by character code, capitals first: "Knee" stands before "crosspunch".
  Names kind2, kind3, kind4;  // sorted
};

TEST(Variants, BandTablesAtTheLimits) {
  // Limits such as 1.7 have no exact float. 1.7f is 1.7000000477, above the double 1.7, so kind 3
  // still keeps "HKick" there; the next float down is about 1.6999999 and loses it. 2.0 and 1.5
  // are exact, so those rows land on the limit itself.
  const BandCase cases[] = {
      {5.0f, {"forward"}, {"forward"}, {"forward"}},
      {3.4f, {"forward"}, {"forward"}, {"forward"}},  // 3.4000001 > 3.4
      {3.0f, {}, {}, {}},
      {2.9f, {}, {}, {}},  // 2.9000001: outside 2.2 < d < 2.9
      {2.5f, {}, {}, {"HKick"}},
      {2.3f, {"RKick"}, {"RKick"}, {"HKick"}},  // 2.2999999 < 2.3
      {2.25f, {"RKick"}, {"RKick"}, {"HKick"}},
      {2.2f, {"RKick"}, {"RKick"}, {"HKick"}},  // 2.2000000477 > 2.2: past the cross and the knee
      {below(2.2f), {"Knee", "crosspunch"}, {"Knee", "crosspunch"}, {"Knee", "crosspunch"}},
      {above(2.0f), {"Knee", "crosspunch"}, {"Knee", "crosspunch"}, {"Knee", "crosspunch"}},
      {2.0f, {"Knee"}, {"Knee"}, {"Knee"}},  // float limit: exactly 2.0 is outside
      {1.9f, {"HKick", "Knee"}, {"HKick", "Knee"}, {"Knee"}},  // 1.8999999 < 1.9
      {1.8f, {"HKick", "Knee"}, {"HKick", "Knee"}, {"Knee"}},
      {1.7f, {"HKick", "Knee"}, {"HKick", "Knee"}, {"Knee"}},  // 1.7000000477 > 1.7
      {below(1.7f), {"HKick", "Knee"}, {"Knee"}, {"Knee"}},
      {1.65f, {"HKick", "Knee"}, {"Knee"}, {"Knee"}},
      {1.6f, {"HKick", "Knee"}, {"Knee"}, {"Knee"}},  // 1.6000000238 > 1.6
      {1.55f, {"HKick", "Knee"}, {"Knee", "hook"}, {"Knee", "Rkick"}},
      {above(1.5f), {"HKick", "Knee"}, {"Knee", "hook"}, {"Knee", "Rkick"}},
      {1.5f, {"Knee"}, {"Knee"}, {"Knee"}},  // float limit: exactly 1.5 is outside all
      {below(1.5f), {"Knee", "hook"}, {"Knee", "back"}, {"Knee", "hook"}},
      {0.5f, {"Knee", "hook"}, {"Knee", "back"}, {"Knee", "hook"}},
      {0.0f, {"Knee", "hook"}, {"Knee"}, {"Knee", "hook"}},  // 0 < d fails
  };
  // One kind at a time: each bench owns the process-wide statics while it runs.
  auto table = [&cases](auto& b, Names BandCase::*expected, const char* kind) {
    // The member pointer picks the column for the kind. The 23 frames take under half a second of
    // game time, far short of the ten seconds after which kind 2 starts to set "forward" by
    // itself.
    for (const auto& c : cases) {
      // Nine significant digits are enough to tell any two neighbouring floats apart, so
      // below(2.2f) and 2.2f print differently.
      SCOPED_TRACE(testing::Message() << kind << " d=" << std::setprecision(9) << c.d);
      EXPECT_EQ(b.frameAt(c.d), c.*expected);
    }
  };
  {
    Bench<enemyController2> b;
    table(b, &BandCase::kind2, "enemyController2");
  }
  {
    Bench<enemyController3> b;
    table(b, &BandCase::kind3, "enemyController3");
  }
  {
    Bench<EnemyController4> b;
    table(b, &BandCase::kind4, "EnemyController4");
  }
}

// Each typed test gets a new bench, so health, score and pending calls do not carry over from one
// test or kind to the next.
template <class Kind>
struct VariantTest : ::testing::Test {
  Bench<Kind> b;
};
using Kinds = ::testing::Types<enemyController2, enemyController3, EnemyController4>;
TYPED_TEST_SUITE(VariantTest, Kinds);

TYPED_TEST(VariantTest, ChoosesInAnyStateAndClearsEverythingWhileFrozen) {
  // The fixture is a dependent base class, so its member is found only through this->.
  auto& b = this->b;
  EXPECT_EQ(b.frameAt(0.5f, "hook"), (b.frameAt(0.5f, "Idle"))) << "no gate on the animation state";
  GameContollers::allowMovement = false;
  // Both spellings are set because the same body runs for the three kinds; the one a kind does not
  // clear is filtered out below.
  for (const char* n : {"forward", "crosspunch", "HKick", "Rkick", "RKick", "Knee", "hook", "back"})
    b.o.anim->setTrigger(n);
  b.p.obj->transform().localPosition = Vec3(0.5f, 0.0f, 0.0f);
  // Back to no rotation, so the turn is measured from zero: the player along +X is 90 degrees
  // away, and three tenths of that is 27.
  b.o.obj->transform().localRotation = Quat(1.0f, 0.0f, 0.0f, 0.0f);
  b.t.step();
  Names left = b.o.anim->triggers();
  // Kind 4's "RKick" has no test of its own, and kinds 2 and 3 have no "Rkick": those stay.
  left.erase(std::remove_if(left.begin(), left.end(),
                            [](const std::string& n) { return n == "RKick" || n == "Rkick"; }),
             left.end());
  EXPECT_EQ(left, Names{});
  const Vec3 f = b.o.obj->transform().forward();
  EXPECT_NEAR(glm::degrees(std::atan2(f.x, f.z)), 27.0f, 1e-3f) << "still turns, three tenths of the way";
}

TYPED_TEST(VariantTest, HealthAndKnockdownAsTheFirstKind) {
  auto& b = this->b;
  // A head blow costs 4: 22 * 4 = 88 leaves 12, still on its feet. The body blow that follows
  // costs 3.
  for (int i = 0; i < 22; ++i) b.o.k->enemyReact();
  EXPECT_EQ(b.o.k->enemyHealth, 12);
  b.o.k->stomachReact();
  EXPECT_EQ(b.o.k->enemyHealth, 100) << "12 - 3 = 9 knocks down and restores full health";
  EXPECT_EQ(b.o.bar->value, 100.0f);
  EXPECT_EQ(GameContollers::playerScore, 1);
  EXPECT_FALSE(GameContollers::allowMovement);
  // These kinds fall on "knockout"; "knockedout" is the first kind's trigger and must stay unset.
  EXPECT_TRUE(b.o.anim->isTriggerSet("knockout"));
  EXPECT_FALSE(b.o.anim->isTriggerSet("knockedout"));
  EXPECT_TRUE(b.o.knockout->isPlaying());
  EXPECT_TRUE(b.o.hit1->isPlaying());
  // The bout stays frozen after a first knockdown; two seconds are enough for movement to be
  // allowed again.
  b.t.run(2.0);
  EXPECT_TRUE(GameContollers::allowMovement);
  // The second point: doReset2 at once.
  b.o.k->enemyHealth = 10;
  // 10 - 4 = 6 is a second knockdown. The score is back at 0 straight away, so the lit second
  // point is what shows that it was scored.
  b.o.k->enemyReact();
  EXPECT_EQ(GameContollers::playerScore, 0);
  EXPECT_TRUE(GameContollers::allowMovement);
  EXPECT_TRUE(b.ref.points[1]->activeSelf());
}

// The lists are the animator's recorded calls in order, as "set:" or "clear:" and the trigger's
// name. Order and repeats count, not just the final state.
struct ReactionCase {
  const char* kind;
  Names head;  // a head blow that does not knock down
  Names body;
};

TEST(Variants, ReactionTriggerNames) {
  // The names are case-sensitive and differ by kind: kind 3 writes "headhit" and "stomach" in
  // small letters, and sets the latter once where the others set theirs twice.
  const ReactionCase cases[] = {
      {"enemyController2", {"set:headHit", "clear:Idle", "set:headHit"}, {"set:Stomach", "clear:Idle", "set:Stomach"}},
      {"enemyController3", {"set:headhit", "clear:Idle", "set:headhit"}, {"set:stomach", "clear:Idle"}},
      {"EnemyController4", {"set:headHit", "clear:Idle", "set:headHit"}, {"set:Stomach", "clear:Idle", "set:Stomach"}},
  };
  auto check = [](auto& b, const ReactionCase& c) {
    SCOPED_TRACE(c.kind);
    // Recording starts after the bench's own frame and no step follows, so the list holds just the
    // calls made by the blow itself.
    b.o.anim->recordCalls(true);
    b.o.k->enemyReact();
    EXPECT_EQ(b.o.anim->recordedCalls(), c.head);
    EXPECT_TRUE(b.o.hit2->isPlaying());
    b.o.anim->clearRecordedCalls();
    b.o.k->stomachReact();
    EXPECT_EQ(b.o.anim->recordedCalls(), c.body);
    // One head blow and one body blow: 100 - 4 - 3 = 93.
    EXPECT_EQ(b.o.k->enemyHealth, 93);
  };
  {
    Bench<enemyController2> b;
    check(b, cases[0]);
  }
  {
    Bench<enemyController3> b;
    check(b, cases[1]);
  }
  {
    Bench<EnemyController4> b;
    check(b, cases[2]);
  }
}

TEST(Variants, LogLinesOfTheBands) {
  {
    Bench<EnemyController4> k4;
    // The bench has already run a frame in its constructor; clearing the log leaves only the lines
    // of the frame under test.
    Log::clear();
    k4.frameAt(2.5f);
    EXPECT_EQ(Log::lines(), (Names{"2.5", "roundHouse"}));
    Log::clear();
    k4.frameAt(1.55f);
    EXPECT_EQ(Log::lines(), (Names{"1.55", ""}));
  }
  Bench<enemyController2> k2;
  Log::clear();
  k2.frameAt(2.25f);
  EXPECT_EQ(Log::lines(), (Names{"2.25", "Roundhouse"}));
  Log::clear();
  // At 2.5 kind 2 is past its kick band, which ends at 2.3, so only the distance is logged; kind 4
  // still kicks there.
  k2.frameAt(2.5f);
  EXPECT_EQ(Log::lines(), (Names{"2.5"}));
}

TEST(Variants, SecondKindWalksInByItselfFromTenSecondsOn) {
  Bench<enemyController2> b;  // its first frame ran at 1/60 s
  b.p.obj->transform().localPosition = Vec3(3.0f, 0.0f, 0.0f);  // no band: "forward" cleared each frame
  b.o.anim->setCurrentState("hook");
  GameContollers::allowMovement = false;  // the calls come whatever the bout says
  // Time is taken after the constructor's frame, which is where the ten seconds are counted from.
  const double first = Time::time();
  // Stops one frame short of the ten seconds. The 1e-9 absorbs the rounding of summed frame times,
  // which could otherwise add or drop a frame.
  while (Time::time() + 1e-9 < first + 10.0 - test::TestEngine::kDt) {
    b.t.step();
    ASSERT_FALSE(b.o.anim->isTriggerSet("forward")) << Time::time();
  }
  for (int i = 0; i < 30; ++i) {
    b.t.step();
    ASSERT_TRUE(b.o.anim->isTriggerSet("forward")) << "set again after every frame's clear, " << Time::time();
  }
}

TEST(Variants, OtherKindsNeverScheduleMovingNow) {
  {
    Bench<enemyController3> k3;
    // Eleven seconds go past the moment at which kind 2 would begin. The player stays at 3.0,
    // where no band holds "forward", so only a delayed call could leave it set.
    k3.t.run(11.0);
    EXPECT_FALSE(k3.o.anim->isTriggerSet("forward"));
  }
  Bench<EnemyController4> k4;
  k4.t.run(11.0);
  EXPECT_FALSE(k4.o.anim->isTriggerSet("forward"));
}

TEST(Variants, EndOperations) {
  {
    Bench<EnemyController4> b;
    Log::clear();
    // Kind 4 ends the bout through this operation, having no DestroyEndGame; it alone is checked
    // here for a log line and the "win" trigger.
    b.o.k->DestroyEndGame2();
    EXPECT_EQ(Log::lines(), Names{"WEAREWORKING"});
    EXPECT_TRUE(b.o.anim->isTriggerSet("win"));
    for (GameObject* m : b.o.music) EXPECT_FALSE(m->activeSelf());
    EXPECT_FALSE(b.o.enemyOff->activeSelf());
    EXPECT_TRUE(b.o.endPanel->activeSelf());
  }
  {
    Bench<enemyController3> b;
    b.o.k->DestroyEndGame();
    EXPECT_FALSE(b.o.enemyOff->activeSelf());
    EXPECT_TRUE(b.o.endPanel->activeSelf());
  }
  {
    Bench<enemyController2> b;
    b.o.k->FrontTurnAround();
    EXPECT_TRUE(b.o.anim->isTriggerSet("turn"));
    b.o.k->DestroyEndGame();
    EXPECT_TRUE(b.o.endPanel->activeSelf());
  }
}

// True when the call compiles for K. The test sits in a requires expression, so a missing member
// gives false instead of a compile error.
template <class K>
concept TurnsAtWalls = requires(K k) { k.FrontTurnAround(); };
template <class K>
concept WalksInByCall = requires(K k) { k.MovingNow(); };
template <class K>
concept EndsWithDestroyEndGame = requires(K k) { k.DestroyEndGame(); };

// Which operations each kind has, by name (buttons, delayed calls, the console) and in code: an
// operation a kind does not have is neither reflected nor callable on it.
TEST(Variants, EachKindHasItsOwnOperations) {
  // Operations found on all four kinds; with() adds a kind's own ones. Both sides are sorted
  // before comparing, so the order of registration does not matter here, unlike that of the
  // fields.
  const Names shared = {"enemyReact", "stomachReact", "enemyKnockOut", "StartWalking", "resetHealth"};
  auto with = [&](Names more) {
    Names all = shared;
    all.insert(all.end(), more.begin(), more.end());
    std::sort(all.begin(), all.end());
    return all;
  };
  auto opsOf = [](const TypeInfo& info) {
    Names n;
    for (const auto& o : info.ops) n.push_back(o.name);
    std::sort(n.begin(), n.end());
    return n;
  };
  // A local registry, so the short names used here do not enter the global one that the other
  // tests look types up in.
  TypeRegistry r;
  EXPECT_EQ(opsOf(r.add<enemyController>("k1")),
            with({"FrontTurnAround", "BackTurnAround", "MovingNow", "WalkBack", "DestroyEndGame"}));
  EXPECT_EQ(opsOf(r.add<enemyController2>("k2")), with({"FrontTurnAround", "BackTurnAround", "MovingNow", "DestroyEndGame"}));
  EXPECT_EQ(opsOf(r.add<enemyController3>("k3")), with({"DestroyEndGame"}));
  EXPECT_EQ(opsOf(r.add<EnemyController4>("k4")),
            with({"FrontTurnAround", "BackTurnAround", "MovingNow", "DestroyEndGame2"}));
  // Checked while compiling: giving kind 3 one of these operations, or taking one from the others,
  // stops the build before any test runs.
  static_assert(!TurnsAtWalls<enemyController3> && TurnsAtWalls<enemyController2>);
  static_assert(!WalksInByCall<enemyController3> && WalksInByCall<EnemyController4>);
  static_assert(!EndsWithDestroyEndGame<EnemyController4> && EndsWithDestroyEndGame<enemyController3>);
}

}  // namespace
}  // namespace kb
