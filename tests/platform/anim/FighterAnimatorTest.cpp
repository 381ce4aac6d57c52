// The player's fighter on the real rig, clips and controller: held controls walk and guard,
// attacks reach and come back, the knockdown falls and gets up, root motion goes where it should.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "AnimTestSupport.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace kb {
namespace {

using test::Fighter;

constexpr const char* kHeld[] = {"back", "forward", "leftPivot", "rightPivot", "right", "left", "LBlock", "block", "RBlock"};

// What the player's fighter does with its triggers each frame: a held control sets its trigger
// and clears "Idle"; every other one sets "Idle" and clears its own.
void drive(Animator& a, const std::string& held) {
  for (const char* t : kHeld) {
    if (held == t) {
      a.setTrigger(t);
      a.resetTrigger("Idle");
    } else {
      a.setTrigger("Idle");
      a.resetTrigger(t);
    }
  }
}

class FighterAnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerAnimTypes();
    AnimAssets::clear();
    installAnimationSystem(t.engine());
    scene = &t.newScene("Ring");
    f = test::makeFighter(*scene);
    t.step();  // the animator starts in "Idle"
  }
  test::TestEngine t;
  Scene* scene = nullptr;
  Fighter f;
};

// The fists and the kicking foot strike only in their attacks: their trigger colliders (and what
// the limb carries) are off while the fighter stands, walks or guards, on through the swing.
TEST_F(FighterAnimatorTest, StrikingLimbsAreLiveOnlyInTheirAttacks) {
  auto trigger = [&](GameObject* at) {
    Collider* c = at->addComponent<Collider>();
    c->isTrigger = true;
    return c;
  };
  Collider* lFist = trigger(f.bone("lFist"));
  Collider* glove = trigger(scene->createObject("Glove", f.bone("lFist")));
  Collider* rFist = trigger(f.bone("rFist"));
  Collider* rFoot = trigger(f.bone("rFoot"));
  Collider* head = trigger(f.bone("head"));  // strikes in no state: left alone
  auto live = [&] { return std::vector<bool>{lFist->enabled(), glove->enabled(), rFist->enabled(), rFoot->enabled()}; };
  t.step();
  EXPECT_EQ(live(), (std::vector<bool>{false, false, false, false}));
  for (const char* held : {"forward", "block"}) {
    drive(*f.anim, held);
    t.step();
    EXPECT_EQ(live(), (std::vector<bool>{false, false, false, false})) << held;
  }
  struct Case {
    const char* attack;
    std::vector<bool> during;
  };
  for (const Case& c : {Case{"jab", {true, true, false, false}}, Case{"jabcross", {false, false, true, false}},
                        Case{"roundKick", {false, false, false, true}}}) {
    f.anim->setCurrentState("Idle");
    drive(*f.anim, "");
    t.step();
    f.anim->setTrigger(c.attack);
    f.anim->resetTrigger("Idle");
    t.step();
    ASSERT_EQ(f.anim->currentState(), c.attack);
    EXPECT_EQ(live(), c.during) << c.attack;
    t.run(1.0);
    EXPECT_EQ(f.anim->currentState(), "Idle");
    EXPECT_EQ(live(), (std::vector<bool>{false, false, false, false})) << "after " << c.attack;
  }
  EXPECT_TRUE(head->enabled());
}

TEST_F(FighterAnimatorTest, HeldWalkMovesAlongOwnAxesAndStopsOnIdle) {
  struct Case {
    const char* trigger;
    float yaw;     // the fighter's facing, degrees
    Vec3 worldDir;  // where one second of walking should take it
  };
  const Case cases[] = {
      {"forward", 0.0f, {0, 0, 1}}, {"back", 0.0f, {0, 0, -1}}, {"right", 0.0f, {1, 0, 0}},
      {"left", 0.0f, {-1, 0, 0}},   {"forward", 90.0f, {1, 0, 0}}, {"back", 180.0f, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.trigger) + " facing " + std::to_string(c.yaw));
    f.object->transform().localPosition = Vec3{0.0f};
    f.object->transform().localRotation = fromEulerDegrees({0, c.yaw, 0});
    f.anim->setCurrentState("Idle");
    t.step();
    for (int i = 0; i < 60; ++i) {
      drive(*f.anim, c.trigger);
      t.step();
      ASSERT_EQ(f.anim->currentState(), c.trigger) << "frame " << i;
    }
    const Vec3 moved = f.object->transform().position();
    EXPECT_GT(glm::dot(moved, c.worldDir), 0.9f);
    EXPECT_LT(glm::length(moved - c.worldDir * glm::dot(moved, c.worldDir)), 0.05f) << "drifted sideways";

    drive(*f.anim, "");  // released: "Idle" set, the walk's trigger cleared
    t.step();
    EXPECT_EQ(f.anim->currentState(), "Idle");
    const Vec3 stopped = f.object->transform().position();
    t.run(0.5);
    EXPECT_LT(glm::length(f.object->transform().position() - stopped), 1e-4f) << "Idle moves nobody";
  }
}

TEST_F(FighterAnimatorTest, PivotCirclesKeepingTheOpponentAhead) {
  for (int i = 0; i < 60; ++i) {
    drive(*f.anim, "leftPivot");
    t.step();
  }
  EXPECT_EQ(f.anim->currentState(), "leftPivot");
  const Vec3 pos = f.object->transform().position();
  EXPECT_LT(pos.x, -0.8f);
  // Someone 2.5 ahead of where it started is still nearly straight ahead.
  const Vec3 toOpponent = f.local(Vec3{0, 0, 2.5f});
  EXPECT_LT(std::abs(toOpponent.x), 0.25f);
}

TEST_F(FighterAnimatorTest, HeldGuardHoldsItsPoseLongerThanItsClip) {
  for (int i = 0; i < 30; ++i) {
    drive(*f.anim, "block");
    t.step();
  }
  const Vec3 fist = f.bonePoint("lFist");
  for (int i = 0; i < 90; ++i) {
    drive(*f.anim, "block");
    t.step();
    ASSERT_EQ(f.anim->currentState(), "block");
    ASSERT_LT(glm::length(f.bonePoint("lFist") - fist), 1e-3f) << "frame " << i;
  }
  EXPECT_LT(glm::length(f.object->transform().position()), 1e-4f) << "a guard stands still";
  drive(*f.anim, "");
  t.step();
  EXPECT_EQ(f.anim->currentState(), "Idle");
}

TEST_F(FighterAnimatorTest, AttacksReachForwardAndReturnToIdle) {
  struct Case {
    const char* trigger;
    const char* limb;
    float minReach;  // forward of the fighter's centre at full extension
    float maxReach;
  };
  // A cross lands at about 2.5 centre to centre, kicks at about 2, hooks and knees closer.
  const Case cases[] = {
      {"jab", "lFist", 1.8f, 2.2f},       {"jabcross", "rFist", 2.1f, 2.4f}, {"hook", "lFist", 1.2f, 1.7f},
      {"uppercut", "rFist", 0.7f, 1.3f},  {"roundKick", "rFoot", 1.7f, 2.1f}, {"knee", "rShin", 0.9f, 1.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    f.anim->setCurrentState("Idle");
    t.step(10);
    const float rest = f.bonePoint(c.limb).z;
    f.anim->setTrigger(c.trigger);
    float best = rest, idleAt = -1.0f;
    std::vector<float> reach;  // per frame of the attack
    for (int i = 1; i <= 60; ++i) {
      drive(*f.anim, "");  // the game keeps setting "Idle" while the attack plays
      t.step();
      const float now = static_cast<float>(i) / 60.0f;
      if (f.anim->currentState() == "Idle") {
        idleAt = now;
        break;
      }
      ASSERT_EQ(f.anim->currentState(), c.trigger);
      reach.push_back(f.bonePoint(c.limb).z);
      best = std::max(best, reach.back());
    }
    // When the limb first gets within a tenth of its furthest reach.
    float reachedAt = 0.0f;
    for (std::size_t i = 0; i < reach.size(); ++i)
      if (reach[i] - rest >= 0.9f * (best - rest)) {
        reachedAt = static_cast<float>(i + 1) / 60.0f;
        break;
      }
    EXPECT_FALSE(f.anim->isTriggerSet(c.trigger)) << "the attack consumed its trigger";
    EXPECT_GE(best, c.minReach);
    EXPECT_LE(best, c.maxReach);
    EXPECT_GT(best - rest, 0.4f);
    EXPECT_GT(reachedAt, 0.1f);
    EXPECT_LE(reachedAt, 0.32f);
    EXPECT_GT(idleAt, 0.4f);
    EXPECT_LE(idleAt, 0.6f);
  }
}

TEST_F(FighterAnimatorTest, KnockdownFallsStaysDownAndGetsUpInAboutFourSeconds) {
  // A knockdown blow: the game sets "knockedout" and then the reaction trigger.
  f.anim->setTrigger("knockedout");
  f.anim->resetTrigger("Idle");
  f.anim->setTrigger("Reaction");
  float lowest = 10.0f, upAt = -1.0f;
  for (int i = 1; i <= 300 && upAt < 0.0f; ++i) {
    drive(*f.anim, "");
    t.step();
    const float now = static_cast<float>(i) / 60.0f;
    if (f.anim->currentState() == "Idle") upAt = now;
    else ASSERT_EQ(f.anim->currentState(), "knockedout") << now;
    if (now > 1.0f && now < 2.9f) lowest = std::min(lowest, f.bonePoint("head").y);
  }
  EXPECT_LT(lowest, 0.6f) << "the head lies on the floor while down";
  EXPECT_NEAR(upAt, 4.0f, 0.3f);
  EXPECT_FALSE(f.anim->isTriggerSet("Reaction")) << "the blow's reaction was absorbed while down";
  t.step(5);
  EXPECT_EQ(f.anim->currentState(), "Idle");
  EXPECT_GT(f.bonePoint("head").y, 2.7f) << "standing again";
}

TEST_F(FighterAnimatorTest, TriggersStayUntilConsumedAndAnyStateNeverReenters) {
  f.anim->setTrigger("knockedout");
  t.step(30);
  ASSERT_EQ(f.anim->currentState(), "knockedout");
  const float before = f.anim->stateTime();
  f.anim->setTrigger("knockedout");  // no way from here back into the same state
  f.anim->setTrigger("jab");         // no transition on "jab" leaves a knockdown
  t.step();
  EXPECT_EQ(f.anim->currentState(), "knockedout");
  EXPECT_GT(f.anim->stateTime(), before) << "not restarted";
  EXPECT_TRUE(f.anim->isTriggerSet("knockedout"));
  EXPECT_TRUE(f.anim->isTriggerSet("jab"));
  f.anim->resetTrigger("knockedout");
  for (int i = 0; i < 300 && f.anim->currentState() == "knockedout"; ++i) t.step();
  // Back in "Idle" at the clip's end, the left-over "jab" is taken at once.
  EXPECT_EQ(f.anim->currentState(), "Idle");
  t.step();
  EXPECT_EQ(f.anim->currentState(), "jab");
  EXPECT_FALSE(f.anim->isTriggerSet("jab"));
}

TEST_F(FighterAnimatorTest, StateSetByCodeIsEnteredAtItsStart) {
  f.anim->setCurrentState("hook");
  t.step();
  EXPECT_EQ(f.anim->currentState(), "hook");
  EXPECT_LT(f.anim->stateTime(), 0.02f);
  t.run(0.6);
  EXPECT_EQ(f.anim->currentState(), "Idle");
  f.anim->setCurrentState("no such state");
  t.step();
  EXPECT_EQ(f.anim->currentState(), "Idle") << "an unknown name is put right by the step";
}

TEST_F(FighterAnimatorTest, SwitchedOffAnimatorTakesNoSteps) {
  f.anim->enabled = false;
  f.anim->setTrigger("jab");
  t.step(10);
  EXPECT_EQ(f.anim->currentState(), "Idle");
  EXPECT_TRUE(f.anim->isTriggerSet("jab"));
  f.anim->enabled = true;
  t.step();
  EXPECT_EQ(f.anim->currentState(), "jab");
}

TEST_F(FighterAnimatorTest, OpponentWalkHoldsItsIdleBackUntilAStepIsTaken) {
  // The opponent asks for "forward" and, a tenth of a second later, for "Idle" again.
  f.anim->controller = "opponent";
  t.step();
  f.anim->setTrigger("forward");
  t.step(6);
  f.anim->setTrigger("Idle");
  float idleAt = -1.0f;
  for (int i = 7; i <= 60 && idleAt < 0.0f; ++i) {
    t.step();
    if (f.anim->currentState() == "Idle") idleAt = static_cast<float>(i) / 60.0f;
    else ASSERT_EQ(f.anim->currentState(), "forward");
  }
  EXPECT_NEAR(idleAt, 0.4f, 0.05f);
  EXPECT_FALSE(f.anim->isTriggerSet("Idle"));
  EXPECT_GT(f.object->transform().position().z, 0.45f);
}

TEST_F(FighterAnimatorTest, RootMotionGoesThroughTheRigidBody) {
  auto* body = f.object->addComponent<RigidBody>();
  body->useGravity = false;
  f.object->transform().localRotation = fromEulerDegrees({0, 90, 0});
  for (int i = 0; i < 60; ++i) {
    drive(*f.anim, "forward");
    t.step();
  }
  // Whether the body applied it already or holds it for the next physics step, the move it was
  // given is along the fighter's forward (+X after the turn), one second of walking.
  const Vec3 given = f.object->transform().position() + body->pendingMove;
  EXPECT_GT(given.x, 1.0f);
  EXPECT_LT(std::abs(given.z), 0.05f);
}

}  // namespace
}  // namespace kb
