// Rigid bodies: gravity and velocity, freeze flags against root motion and collisions, solids that
// stop bodies and walking fighters, and bodies on a UI canvas that simulate in canvas units.
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsParts.h"

namespace kb::test {
namespace {

using Bodies = PhysicsTest;

Collider* capsule(GameObject* o, float radius, float height) {
  auto* c = o->addComponent<Collider>();
  c->shape = "capsule";
  c->radius = radius;
  c->height = height;
  c->center = Vec3(0.0f, height * 0.5f, 0.0f);
  return c;
}

TEST_F(Bodies, FallUnderGravityAndWriteTheirVelocityBack) {
  GameObject* ball = object("Ball", Vec3(0.0f, 10.0f, 0.0f));
  sphere(ball, 0.5f);
  auto* rb = body(ball, false, true);
  t.run(1.0);
  // One second of -9.81: v = -9.81, y = 10 - 4.9 (semi-implicit steps fall a little further).
  EXPECT_NEAR(rb->velocity.y, -9.81f, 0.05f);
  EXPECT_NEAR(ball->transform().position().y, 10.0f - 4.905f, 0.1f);
}

TEST_F(Bodies, AKinematicBodyHoldsStillUntilMadeDynamicAgain) {
  GameObject* ball = object("Ball", Vec3(0.0f, 10.0f, 0.0f));
  sphere(ball, 0.5f);
  auto* rb = body(ball, false, true);
  zone("Ground", Vec3(0.0f, 0.0f, 0.0f), Vec3(4.0f, 1.0f, 4.0f));
  t.run(0.5);
  const float y = ball->transform().position().y;
  EXPECT_LT(y, 9.0f);
  rb->isKinematic = true;
  t.run(0.5);
  EXPECT_EQ(ball->transform().position().y, y);
  rb->isKinematic = false;
  rb->velocity = Vec3(0.0f);
  t.run(1.5);
  // It falls on from where it was held, and as a dynamic collider it still enters triggers.
  EXPECT_LT(ball->transform().position().y, 0.0f);
  EXPECT_EQ(entries(), (std::vector<std::string>{"Ground<-Ball"}));
}

TEST_F(Bodies, RestOnTheFloorAndDoNotPassThroughAWall) {
  GameObject* floor = object("Floor", Vec3(0.0f, -0.5f, 0.0f));
  box(floor, Vec3(20.0f, 1.0f, 20.0f));
  GameObject* wall = object("Wall", Vec3(5.0f, 1.0f, 0.0f));
  box(wall, Vec3(0.1f, 2.0f, 4.0f));  // thinner than one step of the ball's travel
  GameObject* ball = object("Ball", Vec3(0.0f, 0.5f, 0.0f));
  ball->transform().localRotation = glm::angleAxis(glm::radians(30.0f), kUp);  // any facing
  sphere(ball, 0.25f);
  auto* rb = body(ball, false, true);
  rb->velocity = Vec3(40.0f, 0.0f, 0.0f);  // 0.67 per step
  t.run(1.0);
  const Vec3 p = ball->transform().position();
  EXPECT_LT(p.x, 5.0f - 0.05f - 0.2f);
  EXPECT_NEAR(p.y, 0.25f, 0.05f);
}

struct FreezeCase {
  const char* name;
  int constraints;
  Vec3 expectedMove;  // of a root motion of (1, 1, 1)
  friend void PrintTo(const FreezeCase& c, std::ostream* os) { *os << c.name; }
};

class FreezeRootMotion : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FreezeRootMotion, FrozenAxesTakeNoPartOfTheMove) {
  for (bool kinematic : {false, true}) {
    GameObject* f = object(kinematic ? "K" : "D", Vec3(kinematic ? 10.0f : 0.0f, 0.0f, 0.0f));
    capsule(f, 0.3f, 1.8f);
    auto* rb = body(f, kinematic, false);
    rb->setConstraints(GetParam().constraints);
    t.step();
    const Vec3 start = f->transform().position();
    rb->addRootMotion(Vec3(1.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    t.step();
    const Vec3 d = f->transform().position() - start;
    EXPECT_NEAR(d.x, GetParam().expectedMove.x, 1e-4f) << (kinematic ? "kinematic" : "dynamic");
    EXPECT_NEAR(d.y, GetParam().expectedMove.y, 1e-4f) << (kinematic ? "kinematic" : "dynamic");
    EXPECT_NEAR(d.z, GetParam().expectedMove.z, 1e-4f) << (kinematic ? "kinematic" : "dynamic");
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, FreezeRootMotion,
                         ::testing::Values(FreezeCase{"None", ConstraintsNone, Vec3(1.0f)},
                                           FreezeCase{"StartingSet", FreezePositionY, Vec3(1.0f, 0.0f, 1.0f)},
                                           FreezeCase{"PinnedSet",
                                                      FreezePositionX | FreezePositionY | FreezePositionZ |
                                                          FreezeRotationX | FreezeRotationY,
                                                      Vec3(0.0f)},
                                           FreezeCase{"OnlyX", FreezePositionX, Vec3(0.0f, 1.0f, 1.0f)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bodies, AFrozenRotationAxisKeepsNoPartOfATurn) {
  GameObject* f = object("F", Vec3(0.0f));
  auto* rb = body(f, false, false);
  const Quat yaw = glm::angleAxis(glm::radians(30.0f), kUp);
  rb->setConstraints(FreezeRotationY);
  rb->addRootMotion(Vec3(0.0f), yaw);
  t.step();
  EXPECT_NEAR(glm::dot(f->transform().rotation(), Quat(1.0f, 0.0f, 0.0f, 0.0f)), 1.0f, 1e-5f);
  rb->setConstraints(FreezeRotationX | FreezeRotationZ);  // the whole set is replaced
  rb->addRootMotion(Vec3(0.0f), yaw);
  t.step();
  EXPECT_NEAR(std::abs(glm::dot(f->transform().rotation(), yaw)), 1.0f, 1e-5f);
}

TEST_F(Bodies, FreezeFlagsHoldABodyStillWhenStruck) {
  // A heavy ball rolls into a standing fighter along X; with X frozen the fighter does not budge.
  for (int frozen = 0; frozen < 2; ++frozen) {
    const float z = frozen ? 0.0f : 10.0f;
    GameObject* f = object(frozen ? "Frozen" : "Free", Vec3(0.0f, 0.0f, z));
    capsule(f, 0.3f, 1.8f);
    auto* rb = body(f, false, false);
    rb->setConstraints(frozen ? (FreezePositionX | FreezePositionY | FreezeRotation) : (FreezePositionY | FreezeRotation));
    GameObject* ball = object(frozen ? "Ball1" : "Ball2", Vec3(-2.0f, 0.9f, z));
    sphere(ball, 0.3f);
    auto* br = body(ball, false, false);
    br->mass = 20.0f;
    br->velocity = Vec3(8.0f, 0.0f, 0.0f);
  }
  t.run(0.5);
  GameObject* frozen = scene->find("Frozen");
  GameObject* free = scene->find("Free");
  EXPECT_NEAR(frozen->transform().position().x, 0.0f, 1e-5f);
  EXPECT_NEAR(frozen->transform().position().y, 0.0f, 1e-5f);
  EXPECT_NEAR(glm::dot(frozen->transform().rotation(), Quat(1.0f, 0.0f, 0.0f, 0.0f)), 1.0f, 1e-5f);
  EXPECT_GT(free->transform().position().x, 0.5f);  // the same blow moves a body free along X
  EXPECT_NEAR(free->transform().position().y, 0.0f, 1e-5f);
}

TEST_F(Bodies, RootMotionStopsAtWallsAndTheOtherFighterAndSlidesAlong) {
  box(object("Ropes", Vec3(3.0f, 1.0f, 0.0f)), Vec3(0.2f, 2.0f, 10.0f));
  GameObject* player = object("Player", Vec3(0.0f));
  capsule(player, 0.3f, 1.8f);
  auto* rb = body(player, false, false);
  rb->setConstraints(FreezePositionY | FreezeRotationX | FreezeRotationZ);
  // Walk diagonally into the ropes (inner face at x = 2.9): x stops at 2.6, z keeps going.
  for (int i = 0; i < 60; ++i) {
    rb->addRootMotion(Vec3(0.1f, 0.0f, 0.05f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    t.step();
  }
  Vec3 p = player->transform().position();
  EXPECT_LE(p.x, 2.6f + 1e-4f);
  EXPECT_GT(p.x, 2.5f);
  EXPECT_GT(p.z, 2.5f);
  // Walking away is never blocked.
  rb->addRootMotion(Vec3(-1.0f, 0.0f, 0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
  t.step();
  EXPECT_NEAR(player->transform().position().x, p.x - 1.0f, 1e-4f);

  // The opponent, a dynamic body pinned in place, stops the player as a wall does.
  GameObject* opponent = object("Opponent", Vec3(-3.0f, 0.0f, p.z));
  capsule(opponent, 0.3f, 1.8f);
  body(opponent, false, false)->setConstraints(FreezeAll);
  for (int i = 0; i < 40; ++i) {
    rb->addRootMotion(Vec3(-0.1f, 0.0f, 0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    t.step();
  }
  p = player->transform().position();
  EXPECT_GE(p.x, -3.0f + 0.6f - 1e-4f);
  EXPECT_LT(p.x, -3.0f + 0.7f);
  EXPECT_NEAR(opponent->transform().position().x, -3.0f, 1e-5f);
}

TEST_F(Bodies, AFighterStandingOnTheFloorWalksFreelyAlongIt) {
  box(object("Floor", Vec3(0.0f, -0.5f, 0.0f)), Vec3(20.0f, 1.0f, 20.0f));
  for (const char* shape : {"capsule", "box"}) {
    GameObject* f = object(shape, Vec3(std::string(shape) == "box" ? 5.0f : 0.0f, 0.0f, 0.0f));
    if (std::string(shape) == "box") {
      box(f, Vec3(0.5f, 1.8f, 0.5f))->center = Vec3(0.0f, 0.9f, 0.0f);
    } else {
      capsule(f, 0.3f, 1.8f);
    }
    auto* rb = body(f, false, true);  // gravity keeps it pressed to the floor
    rb->setConstraints(FreezeRotation);
    t.run(1.0);
    const Vec3 start = f->transform().position();
    EXPECT_NEAR(start.y, 0.0f, 0.02f) << shape;
    for (int i = 0; i < 60; ++i) {
      rb->addRootMotion(Vec3(0.0f, 0.0f, 1.0f / 60.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
      t.step();
    }
    EXPECT_NEAR(f->transform().position().z - start.z, 1.0f, 0.02f) << shape;
  }
}

TEST_F(Bodies, SolidsOnBonesAreTheBodysShape) {
  // The fighter's solid volume sits on a bone below the body: it still stops the walk and is
  // still felt by triggers, for a dynamic and for a kinematic fighter alike.
  box(object("Wall", Vec3(2.0f, 1.0f, 0.0f)), Vec3(0.2f, 2.0f, 4.0f));
  GameObject* gate = zone("Gate", Vec3(1.2f, 1.0f, 0.0f), Vec3(0.2f, 2.0f, 4.0f));
  (void)gate;
  for (bool kinematic : {false, true}) {
    entries().clear();
    const float z = kinematic ? 0.0f : 6.0f;
    gate->transform().localPosition.z = z;
    scene->find("Wall")->transform().localPosition.z = z;
    GameObject* f = object(kinematic ? "K" : "D", Vec3(0.0f, 0.0f, z));
    auto* rb = body(f, kinematic, false);
    rb->setConstraints(FreezePositionY | FreezeRotationX | FreezeRotationZ);
    GameObject* hips = object("Hips", Vec3(0.0f, 1.0f, 0.0f), f);
    hips->transform().localRotation = glm::angleAxis(glm::radians(10.0f), kUp);
    box(hips, Vec3(0.4f, 1.6f, 0.4f));
    for (int i = 0; i < 40; ++i) {
      rb->addRootMotion(Vec3(0.1f, 0.0f, 0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
      t.step();
    }
    const float x = f->transform().position().x;
    // The rotated box reaches 0.2*cos10 + 0.2*sin10 = 0.232 ahead; the wall starts at 1.9. A
    // dynamic body's contact may give way by the solver's few millimetres.
    EXPECT_LT(x, 1.9f - 0.23f + (kinematic ? 1e-3f : 1e-2f)) << (kinematic ? "kinematic" : "dynamic");
    EXPECT_GT(x, 1.9f - 0.25f) << (kinematic ? "kinematic" : "dynamic");
    EXPECT_EQ(entries(), (std::vector<std::string>{"Gate<-Hips"})) << (kinematic ? "kinematic" : "dynamic");
    scene->find("Wall")->transform().localPosition.z = 100.0f;
    gate->transform().localPosition.z = 100.0f;
    t.step();
  }
}

TEST_F(Bodies, AnAnimatedVolumeWakesAndPushesARestingBody) {
  box(object("Floor", Vec3(0.0f, -0.5f, 0.0f)), Vec3(20.0f, 1.0f, 20.0f));
  GameObject* ball = object("Ball", Vec3(0.0f, 0.25f, 0.0f));
  box(ball, Vec3(0.5f));
  body(ball, false, true);
  GameObject* paddle = object("Paddle", Vec3(-2.0f, 0.5f, 0.0f));
  box(paddle, Vec3(0.2f, 1.0f, 1.0f));
  t.run(3.0);  // long enough for the ball to fall asleep
  EXPECT_NEAR(ball->transform().position().x, 0.0f, 1e-3f);
  for (int i = 0; i < 60; ++i) {
    paddle->transform().localPosition.x += 0.04f;  // to x = 0.4 and beyond the ball's back
    t.step();
  }
  EXPECT_GT(ball->transform().position().x, 0.5f);
}

TEST_F(Bodies, CodeMayMoveADynamicBodyAndItGoesOnFromThere) {
  GameObject* ball = object("Ball", Vec3(0.0f));
  sphere(ball, 0.5f);
  auto* rb = body(ball, false, false);
  rb->velocity = Vec3(1.0f, 0.0f, 0.0f);
  t.run(1.0);
  EXPECT_NEAR(ball->transform().position().x, 1.0f, 1e-3f);
  ball->transform().localPosition = Vec3(0.0f, 5.0f, 0.0f);
  t.run(0.5);
  EXPECT_NEAR(ball->transform().position().x, 0.5f, 1e-3f);
  EXPECT_NEAR(ball->transform().position().y, 5.0f, 1e-4f);
}

// Bullet's contact pools are small (PhysicsParts.h); bodies past them take their contacts from the
// heap. Twice the pool's worth of balls, each resting on the floor on its own, all come to rest, and
// the contacts of half of them, taken away and put back, are given back and made again.
TEST_F(Bodies, MoreBodiesRestAtOnceThanTheContactPoolsHold) {
  GameObject* floor = object("Floor", Vec3(0.0f, -0.5f, 0.0f));
  box(floor, Vec3(60.0f, 1.0f, 60.0f));
  const int side = 24;  // 576 balls, a pair with the floor each
  ASSERT_GT(side * side, 2 * PhysicsSystem::World::kContactPool);
  std::vector<GameObject*> balls;
  auto drop = [&](int i) {
    GameObject* ball = object("Ball" + std::to_string(i), Vec3(-23.0f + 2.0f * static_cast<float>(i % side), 0.6f,
                                                               -23.0f + 2.0f * static_cast<float>(i / side)));
    sphere(ball, 0.25f);
    body(ball, false, true);
    return ball;
  };
  for (int i = 0; i < side * side; ++i) balls.push_back(drop(i));
  t.run(1.0);
  auto resting = [&] {
    int n = 0;
    for (GameObject* b : balls) n += std::abs(b->transform().position().y - 0.25f) < 0.05f;
    return n;
  };
  EXPECT_EQ(resting(), side * side);
  for (int i = 0; i < side * side; i += 2) destroy(balls[static_cast<std::size_t>(i)]);
  t.run(0.1);
  EXPECT_EQ(physics().bodyCount(), static_cast<std::size_t>(side * side / 2));
  for (int i = 0; i < side * side; i += 2) balls[static_cast<std::size_t>(i)] = drop(i);
  t.run(1.0);
  EXPECT_EQ(resting(), side * side);
}

TEST_F(Bodies, DragSlowsABody) {
  GameObject* ball = object("Ball", Vec3(0.0f));
  auto* rb = body(ball, false, false);
  rb->drag = 1.0f;
  rb->velocity = Vec3(10.0f, 0.0f, 0.0f);
  t.run(1.0);
  EXPECT_NEAR(rb->velocity.x, 10.0f * std::pow(1.0f / (1.0f + 1.0f / 60.0f), 60.0f), 1e-2f);
}

TEST_F(Bodies, WithoutAPhysicsWorldRootMotionMovesAtOnce) {
  TestEngine bare;  // no physics system installed
  GameObject* f = bare.newScene("Bare").createObject("F");
  auto* rb = f->addComponent<RigidBody>();
  rb->setConstraints(FreezePositionY);
  rb->addRootMotion(Vec3(1.0f, 2.0f, 3.0f), glm::angleAxis(glm::radians(90.0f), kUp));
  EXPECT_EQ(f->transform().position(), Vec3(1.0f, 0.0f, 3.0f));
  EXPECT_NEAR(std::abs(glm::dot(f->transform().rotation(), glm::angleAxis(glm::radians(90.0f), kUp))), 1.0f, 1e-5f);
}

// ---- on a canvas ---------------------------------------------------------------------------

// Stands in for the UI's canvas: the physics world knows a canvas by its registered name only.
class FakeCanvas : public Component {};

struct OnCanvas : PhysicsTest {
  void SetUp() override {
    PhysicsTest::SetUp();
    TestEngine::reg<FakeCanvas>("Canvas");
    canvas = object("Canvas", Vec3(0.0f));
    canvas->addComponent<FakeCanvas>();
  }
  GameObject* canvas = nullptr;
};

TEST_F(OnCanvas, TargetsFallByCanvasGravityDriftAndMeetTheBin) {
  auto* settings = object("Settings", Vec3(0.0f))->addComponent<PhysicsSettings>();
  settings->canvasGravity = Vec3(0.0f, -100.0f, 0.0f);
  GameObject* spawner = object("Spawner", Vec3(0.0f, 200.0f, 0.0f), canvas);
  GameObject* target = object("Target", Vec3(0.0f, 40.0f, 0.0f), spawner);
  target->transform().localScale = Vec3(0.7376393f);
  box(target, Vec3(100.0f, 100.0f, 1.0f), true);
  auto* rb = body(target, false, true);
  GameObject* bin = object("Bin", Vec3(-60.0f, 0.0f, 0.0f), canvas);
  box(bin, Vec3(40.0f, 40.0f, 10.0f), true);
  bin->addComponent<EnterRecorder>();
  // A 3D ball right where the target passes: other spaces never meet.
  GameObject* ball = object("Ball", Vec3(-60.0f, 0.0f, 0.0f));
  sphere(ball, 50.0f, true);
  ball->addComponent<EnterRecorder>();

  for (int i = 0; i < 120; ++i) {
    rb->velocity = Vec3(-30.0f, rb->velocity.y, 0.0f);  // drift, keep the fall
    t.step();
  }
  // Two seconds at -100 canvas units/s^2 from y = 240: y = 240 - 200 = 40; x = -60.
  const Vec3 p = target->transform().position();
  EXPECT_NEAR(p.x, -60.0f, 0.5f);
  EXPECT_NEAR(p.y, 40.0f, 2.0f);
  EXPECT_EQ(entries(), (std::vector<std::string>{"Bin<-Target"}));
}

TEST_F(OnCanvas, DefaultCanvasGravityIsTheWorldsNumberInCanvasUnits) {
  GameObject* target = object("Target", Vec3(0.0f), canvas);
  auto* rb = body(target, false, true);
  rb->gravityScale = 2.0f;
  t.run(1.0);
  EXPECT_NEAR(rb->velocity.y, -2.0f * 9.81f, 0.05f);
}

}  // namespace
}  // namespace kb::test
