// The replay package: it records characters (with their bones) and moving objects from the start
// of the scene in a ring of the last 8 s, plays the recording back from its start at once while
// the live scene goes on, restarts on a new request, returns to live at the end, and keeps its
// memory flat however long the scene runs.
#include "platform/replay/ReplayService.h"

#include <gtest/gtest.h>

#include "platform/ads/AdsTypes.h"
#include "platform/anim/AnimTypes.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Shape.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneBuilder.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RigidBody.h"
#include "platform/replay/ReplayView.h"
#include "support/TestEngine.h"

namespace kb {
namespace {

// Walks along x at 1 m/s and turns its first bone by 10 degrees per second of scene time.
class Walker : public Behaviour {
 public:
  void update() override {
    // Position and angle are worked out from the clock instead of added up per frame, so a
    // recorded pose tells its own time: at 3 s, x is 3 and the bone stands at 30 degrees. The
    // tests below rest on this.
    const float t = static_cast<float>(Time::time());
    transform().localPosition.x = t;
    // The thrown balls carry a Walker too and have no child to turn.
    if (!gameObject().children().empty())
      gameObject().children()[0]->transform().localRotation = glm::angleAxis(glm::radians(10.0f * t), kUp);
  }
};

// Throws a ball every half second; each lives two seconds.
class Thrower : public Behaviour {
 public:
  void update() override {
    // The small slack lets a throw happen on its frame even when the summed frame times land a
    // hair under the half second.
    if (Time::time() + 1e-9 < next_) return;
    // Counted from the planned time, not from now, so a late frame doesn't push back the throws
    // after it.
    next_ += 0.5;
    GameObject* ball = gameObject().scene()->createObject("Ball");
    ball->addComponent<RigidBody>();
    ball->addComponent<Walker>();
    // With a throw each half second and two seconds of life, about four balls exist at once while
    // new ones keep replacing old.
    destroy(ball, 2.0);
  }

 private:
  double next_ = 0.0;
};

GameObject* makeCharacter(Scene& s, const std::string& name, int bones) {
  GameObject* root = s.createObject(name);
  root->addComponent<Animator>();
  GameObject* parent = root;
  // Each bone hangs from the one before, giving one chain with paths such as Bone0/Bone1/Bone2.
  // Walker turns just Bone0, the root's first child.
  for (int i = 0; i < bones; ++i) parent = s.createObject("Bone" + std::to_string(i), parent);
  root->addComponent<Walker>();
  return root;
}

// Holds for turns about the up axis alone, where y is the sine and w the cosine of half the angle:
// for 10 degrees, y is 0.087 and w 0.996, and twice their arc tangent gives 10 back.
float yawDegrees(const Quat& q) { return glm::degrees(2.0f * std::atan2(q.y, q.w)); }

struct ReplayTest : ::testing::Test {
  test::TestEngine t;
  ReplayService* replay = nullptr;
  Scene* scene = nullptr;
  GameObject* boxer = nullptr;

  // One test calls this again in mid-test, so every pointer is set afresh here. The scene's
  // objects belong to the scene, and the raw pointers are good only while it lives.
  void SetUp() override {
    registerAnimTypes();
    registerPhysicsTypes();
    registerPlatformServiceTypes();
    test::TestEngine::reg<Walker>("Walker");
    test::TestEngine::reg<Thrower>("Thrower");
    installServiceSystems(t.engine());
    replay = t.engine().system<ReplayService>();
    ASSERT_NE(replay, nullptr);
    scene = &t.newScene("Match1");
    boxer = makeCharacter(*scene, "Boxer", 3);
    scene->createObject("Ring");  // never moves, not recorded
    GameObject* ball = scene->createObject("Ball");
    // The rigid body is all that sets this object apart from the ring, and it is what gets it
    // recorded.
    ball->addComponent<RigidBody>();
  }
  // The result points into the playback's own list, so fetch it again after running frames or
  // starting a playback. It is null when no view has that name, as when nothing plays.
  const ReplayObjectView* view(const std::string& name) const {
    for (const auto& v : replay->playback().objects)
      if (v.name == name) return &v;
    return nullptr;
  }
};

TEST_F(ReplayTest, RecordsCharactersWithTheirBonesAndMovingObjectsOnly) {
  t.run(1.0);
  const ReplayRecording& r = replay->recording();
  EXPECT_EQ(r.trackCount(), 2u);
  bool sawBoxer = false, sawBall = false;
  for (const auto& tr : r.tracks()) {
    // The list can hold slots that are free, whose contents mean nothing.
    if (!tr.inUse) continue;
    EXPECT_NE(tr.name, "Ring");
    if (tr.name == "Boxer") {
      sawBoxer = true;
      EXPECT_TRUE(tr.rigged);
      EXPECT_EQ(tr.bonePaths, (std::vector<std::string>{"Bone0", "Bone0/Bone1", "Bone0/Bone1/Bone2"}));
    }
    if (tr.name == "Ball") sawBall = !tr.rigged;
  }
  EXPECT_TRUE(sawBoxer);
  EXPECT_TRUE(sawBall);
  EXPECT_NEAR(static_cast<double>(r.frameCount()), 30.0, 1.0);  // 30 samples per second
}

TEST_F(ReplayTest, TheRingHoldsTheLastEightSeconds) {
  t.run(20.0);
  const ReplayRecording& r = replay->recording();
  EXPECT_EQ(r.frameCount(), r.capacity());
  EXPECT_NEAR(r.duration(), 8.0, 1.0 / 30 + 1e-6);
  // The oldest frame kept is 20 - 8 = 12 s, give or take one sample of a thirtieth of a second.
  EXPECT_NEAR(r.frame(0).time, 12.0, 1.0 / 30 + 1e-6);
}

TEST_F(ReplayTest, PlaybackShowsTheStartAtOnceWhileTheLiveSceneGoesOn) {
  // The shape sits on the deepest bone, so hiding it and finding its ghost must work through the
  // whole chain and not just for the root.
  GameObject* head = boxer->child("Bone0/Bone1/Bone2");
  head->addComponent<Shape>();
  scene->findByPath("Ring")->addComponent<Shape>();
  t.run(3.0);
  EXPECT_FALSE(replay->hides(*head));
  replay->beginPlayback();
  ASSERT_TRUE(replay->playing());
  EXPECT_NEAR(replay->playback().length, 3.0, 0.05);
  const ReplayObjectView* b = view("Boxer");
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->present);
  EXPECT_EQ(b->live.get(), boxer);
  EXPECT_NEAR(b->position.x, 0.0f, 0.05f);  // the first recorded frame, shown at once
  ASSERT_NE(b->ghost, nullptr);
  EXPECT_NE(b->ghost, boxer);
  EXPECT_TRUE(b->ghost->isTemplate());  // inert: nothing of it runs

  t.run(1.0);
  b = view("Boxer");
  EXPECT_NEAR(replay->playback().time, 1.0, 0.02);
  EXPECT_NEAR(b->position.x, 1.0f, 0.05f);
  EXPECT_NEAR(yawDegrees(b->boneRotations[0]), 10.0f, 0.5f);
  EXPECT_NEAR(b->ghost->transform().localPosition.x, b->position.x, 1e-5f);
  EXPECT_NEAR(yawDegrees(b->ghost->child("Bone0")->transform().localRotation), 10.0f, 0.5f);
  // Three seconds before the request and one during the playback.
  EXPECT_NEAR(boxer->transform().position().x, 4.0f, 0.05f);  // live play went on
  // The renderer draws the ghost's shapes in place of the live fighter's, and the ring as it is.
  EXPECT_TRUE(replay->hides(*head));
  EXPECT_FALSE(replay->hides(*scene->findByPath("Ring")));
  const auto shapes = replay->ghostShapes();
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(&shapes[0]->gameObject(), b->ghost->child("Bone0/Bone1/Bone2"));

  // Brings the playback to 3.1 s, just past its length of 3.
  t.run(2.1);
  EXPECT_FALSE(replay->playing());
  EXPECT_TRUE(replay->playback().objects.empty());
  EXPECT_FALSE(replay->hides(*head));
  EXPECT_TRUE(replay->ghostShapes().empty());
}

TEST_F(ReplayTest, ARequestDuringAPlaybackRestartsItFromTheStart) {
  t.run(3.0);
  replay->beginPlayback();
  t.run(2.0);
  ASSERT_TRUE(replay->playing());
  EXPECT_NEAR(replay->playback().time, 2.0, 0.02);
  replay->beginPlayback();
  EXPECT_EQ(replay->playback().time, 0.0);
  // The live scene was recorded during the first playback as well: 3 + 2 = 5 s, still short of the
  // ring's 8, so the start is still x = 0.
  EXPECT_NEAR(replay->playback().length, 5.0, 0.05);  // what the recording holds now
  EXPECT_NEAR(view("Boxer")->position.x, 0.0f, 0.05f);
  // 4.9 s and then 5.1 s fall on either side of the 5 s length.
  t.run(4.9);
  EXPECT_TRUE(replay->playing());
  t.run(0.2);
  EXPECT_FALSE(replay->playing());
  EXPECT_EQ(replay->playbacksBegun(), 2u);
}

TEST_F(ReplayTest, ASkipReturnsToLivePlayAtOnceAndTheNextRequestPlaysAgain) {
  t.run(3.0);
  replay->beginPlayback();
  t.run(1.0);
  replay->skipPlayback();
  EXPECT_FALSE(replay->playing());
  EXPECT_TRUE(replay->ghostShapes().empty());
  t.run(1.0);
  replay->beginPlayback();
  EXPECT_TRUE(replay->playing());
  EXPECT_EQ(replay->playback().time, 0.0);
}

TEST_F(ReplayTest, AGoneObjectIsReplayedFromARegisteredTemplate) {
  for (bool registered : {true, false}) {
    SCOPED_TRACE(registered);
    SetUp();
    if (registered) {
      std::unique_ptr<GameObject> tmpl = SceneBuilder::copy(*boxer, nullptr);
      // Registered before the move below, which empties tmpl; the object itself stays where it is,
      // and the scene then owns it.
      replay->registerTemplate(tmpl.get());
      scene->addTemplate(std::move(tmpl));
    }
    t.run(2.0);
    // From here boxer must not be used until SetUp makes a new one; the views' live handle reads
    // null instead.
    destroy(boxer);
    t.step();
    replay->beginPlayback();
    ASSERT_NE(view("Boxer"), nullptr);
    // Later checks are relative to this start, so they hold whatever the clock read when the pass
    // began.
    const float startX = view("Boxer")->position.x;
    t.run(1.0);
    const ReplayObjectView* b = view("Boxer");
    EXPECT_EQ(b->live.get(), nullptr);
    EXPECT_TRUE(b->present);
    EXPECT_NEAR(b->position.x, startX + 1.0f, 0.05f);
    if (!registered) {
      // Without a template there is nothing to draw, yet the view still carries the recorded
      // position and bone rotations.
      EXPECT_EQ(b->ghost, nullptr);
      continue;
    }
    ASSERT_NE(b->ghost, nullptr);
    EXPECT_NEAR(b->ghost->transform().localPosition.x, startX + 1.0f, 0.05f);
    ASSERT_NE(b->ghost->child("Bone0"), nullptr);
    EXPECT_NEAR(yawDegrees(b->ghost->child("Bone0")->transform().localRotation), yawDegrees(b->boneRotations[0]),
                1e-3f);
    // x equals the recorded time in seconds, so it also gives the expected angle: at x = 1.5, 15
    // degrees.
    EXPECT_NEAR(yawDegrees(b->boneRotations[0]), 10.0f * (startX + 1.0f), 0.5f);
  }
}

TEST_F(ReplayTest, LoadingASceneEndsThePlaybackAndStartsANewRecording) {
  t.run(2.0);
  // The live boxer itself serves as the template here. It goes with its scene, so the list must be
  // empty afterwards or it would keep a dangling pointer.
  replay->registerTemplate(boxer);
  replay->beginPlayback();
  ASSERT_TRUE(replay->playing());
  t.newScene("Match2");
  EXPECT_FALSE(replay->playing());
  EXPECT_TRUE(replay->templates().empty());
  t.step();
  // The new scene has no objects, so any track left would come from the old one.
  EXPECT_EQ(replay->recording().trackCount(), 0u);
  EXPECT_LE(replay->recording().frameCount(), 1u);
}

TEST_F(ReplayTest, MemoryStaysFlatOverATenMinuteBout) {
  makeCharacter(*scene, "Opponent", 24);
  scene->createObject("Corner")->addComponent<Thrower>();
  t.run(60.0);
  // By one minute the 8 s ring has long been full, which makes this a fair baseline for the nine
  // minutes after it.
  const std::size_t afterOneMinute = replay->bytesUsed();
  const std::size_t tracksAfterOneMinute = replay->recording().trackCount();
  replay->beginPlayback();  // a playback's copy is bounded by the ring too
  t.run(540.0);
  replay->beginPlayback();
  t.step();
  const std::size_t withPlayback = replay->bytesUsed();
  EXPECT_LE(replay->recording().bytesUsed(), afterOneMinute + afterOneMinute / 50);
  // Twice the baseline, with 2% to spare on each half: one share for the recording and one for the
  // playback's copy.
  EXPECT_LE(withPlayback, 2 * (afterOneMinute + afterOneMinute / 50));
  // Over a thousand more balls are thrown in those nine minutes, so the count stays level only if
  // the slots of gone objects are used again.
  EXPECT_LE(replay->recording().trackCount(), tracksAfterOneMinute + 2);  // balls come and go
  EXPECT_NEAR(replay->recording().duration(), 8.0, 0.05);
}

TEST_F(ReplayTest, TheReplayViewShowsPlaybackToTheConsole) {
  auto* rv = scene->createObject("Replay")->addComponent<ReplayView>();
  const TypeInfo* type = TypeRegistry::global().find("ReplayView");
  ASSERT_NE(type, nullptr);
  t.run(2.0);
  // Fields and operations are reached by name through the type registry, not through the C++
  // members, so the registered names are tested too.
  EXPECT_EQ(type->field("playing")->get(rv), false);
  type->op("BeginPlayback")->call(rv, {});
  EXPECT_EQ(type->field("playing")->get(rv), true);
  EXPECT_EQ(type->field("playbacks")->get(rv), 1);
  t.run(0.5);
  EXPECT_NEAR(type->field("time")->get(rv).get<double>(), 0.5, 0.02);
  const Json objects = type->field("objects")->get(rv);
  // The boxer and the ball; neither the ring nor the object holding the view is recorded.
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_GT(type->field("bytes")->get(rv).get<double>(), 0.0);
}

}  // namespace
}  // namespace kb
