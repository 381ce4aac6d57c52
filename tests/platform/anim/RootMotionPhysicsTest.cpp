// Animation meeting the physics world: a cross's fist collider enters a head zone 2.5 ahead once,
// a jab's falls short; a walk's root motion moves a free body and not a pinned one.
#include <gtest/gtest.h>

#include "AnimTestSupport.h"
#include "platform/core/Behaviour.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RigidBody.h"

namespace kb {
namespace {

// Runs a fighter's animations together with the physics system to check where punches land and how
// far a walk carries the body. The fixture registers the types and installs both systems before it
// builds the fighter in a new scene. Tests then hang sphere colliders on its bones or root, raise
// animator triggers and step the engine. This behaviour sits on the target and keeps the number of
// trigger entries and the tag of the last collider to enter.
class HitCounter : public Behaviour {
 public:
  int hits = 0;
  std::string lastTag;
  void onTriggerEnter(Collider& other) override {
    ++hits;
    lastTag = other.tag();
  }
};

class RootMotionPhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerAnimTypes();
    registerPhysicsTypes();
    test::TestEngine::reg<HitCounter>("HitCounter");
    AnimAssets::clear();
    installPhysicsSystem(t.engine());
    installAnimationSystem(t.engine());
    scene = &t.newScene("Ring");
    f = test::makeFighter(*scene);
    t.step();
  }
  Collider* sphere(GameObject* o, float radius, bool trigger) {
    auto* c = o->addComponent<Collider>();
    c->shape = "sphere";
    c->radius = radius;
    c->isTrigger = trigger;
    return c;
  }
  test::TestEngine t;
  Scene* scene = nullptr;
  test::Fighter f;
};

TEST_F(RootMotionPhysicsTest, CrossLandsOnAHeadTwoAndAHalfAwayAndAJabDoesNot) {
  GameObject* fist = f.bone("rFist");
  fist->tag = "playerRHand";
  sphere(fist, 0.15f, true)->center = Vec3{0, -0.12f, 0};
  GameObject* lead = f.bone("lFist");
  lead->tag = "playerLHand";
  sphere(lead, 0.15f, true)->center = Vec3{0, -0.12f, 0};
  // The opponent's head, 2.5 ahead, centre to centre.
  GameObject* head = scene->createObject("OpponentHead");
  // The head's radius is 0.3 and a fist's 0.15, so unscaled spheres touch once their centres are
  // within 0.45. At head height, the fist's centre has to get to about z = 2.05.
  head->transform().localPosition = {0, 2.95f, 2.5f};
  sphere(head, 0.3f, true);
  auto* counter = head->addComponent<HitCounter>();
  t.step();

  f.anim->setTrigger("jab");
  t.run(0.7);
  // Being back in Idle shows that the move is over, so the count below covers all of it.
  EXPECT_EQ(f.anim->currentState(), "Idle");
  // The counter is not reset between the punches; with zero here, the single hit further down
  // belongs to the second move alone.
  EXPECT_EQ(counter->hits, 0) << "a jab falls short at this distance";

  f.anim->setTrigger("jabcross");
  t.run(0.7);
  EXPECT_EQ(f.anim->currentState(), "Idle");
  EXPECT_EQ(counter->hits, 1);
  EXPECT_EQ(counter->lastTag, "playerRHand");
}

TEST_F(RootMotionPhysicsTest, WalkMovesAFreeBodyAndNotAPinnedOne) {
  auto* body = f.object->addComponent<RigidBody>();
  // With gravity off and the body kinematic, the distance measured below comes from the walk and
  // not from forces.
  body->useGravity = false;
  body->isKinematic = true;
  sphere(f.object, 0.4f, false)->center = Vec3{0, 1.0f, 0};
  for (int pinned = 0; pinned < 2; ++pinned) {
    SCOPED_TRACE(pinned ? "pinned" : "free");
    body->setConstraints(pinned ? (FreezePositionX | FreezePositionZ | FreezeRotation) : ConstraintsNone);
    // Each pass starts from the origin, so the final z is the distance covered in that pass.
    f.object->transform().localPosition = Vec3{0.0f};
    for (int i = 0; i < 60; ++i) {
      f.anim->setTrigger("forward");
      // The previous pass ends by raising Idle; clearing it before each step keeps a leftover
      // trigger from cutting the walk short.
      f.anim->resetTrigger("Idle");
      t.step();
    }
    const float z = f.object->transform().position().z;
    if (pinned) EXPECT_NEAR(z, 0.0f, 1e-3f);
    else EXPECT_GT(z, 1.0f);
    // Leaves the walk and gives the animator three steps to settle, so that the pinned pass does
    // not begin in the middle of a stride.
    f.anim->setTrigger("Idle");
    f.anim->resetTrigger("forward");
    t.step(3);
  }
}

}  // namespace
}  // namespace kb
