// Cross-fades between controller states, and clip-animated props: wrap mode, playback time,
// cross-fade with the other clips stopped. Small files of the test's own make the poses exact.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "AnimTestSupport.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/anim/Pose.h"

namespace kb {
namespace {

// The yaw of a bone, in degrees, from its local rotation.
float yawOf(GameObject* o) { return toEulerDegrees(o->transform().localRotation).y; }

class BlendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerAnimTypes();
    AnimAssets::clear();
    // "arm" turns to 0 degrees in "still", to 90 in "turned"; "swing" goes 0 -> 80 over 2 s.
    files.write("clips", "still", R"({"length": 1, "loop": true, "bones": {"arm": {"rotation": [[0, 0,0,0]]}}})");
    files.write("clips", "turned", R"({"length": 1, "loop": true, "bones": {"arm": {"rotation": [[0, 0,90,0]]}}})");
    files.write("clips", "swing", R"({"length": 2, "loop": false,
        "bones": {"arm": {"rotation": [[0, 0,0,0], [2, 0,80,0]]}, ".": {"position": [[0, 0,0,0], [2, 0,2,0]]}}})");
    files.write("controllers", "pair", R"({"entry": "A",
        "states": [{"name": "A", "clip": "still"}, {"name": "B", "clip": "turned"}, {"name": "C", "clip": "swing"}],
        "transitions": [{"from": "A", "to": "B", "trigger": "go", "fade": 0.5},
                        {"from": "B", "to": "A", "trigger": "back", "fade": 0.5},
                        {"from": "B", "to": "B", "trigger": "stay"}]})");
    engine = std::make_unique<test::TestEngine>(files.catalogue());
    installAnimationSystem(engine->engine());
    Scene& s = engine->newScene("T");
    root = s.createObject("Prop");
    arm = s.createObject("arm", s.createObject("shoulder", root));
  }
  test::AssetDir files;
  std::unique_ptr<test::TestEngine> engine;
  GameObject* root = nullptr;
  GameObject* arm = nullptr;
};

TEST_F(BlendTest, CrossFadeBlendsFromThePoseAtTheTransition) {
  auto* a = root->addComponent<Animator>();
  a->controller = "pair";
  engine->step();
  EXPECT_NEAR(yawOf(arm), 0.0f, 0.01f);
  a->setTrigger("go");
  engine->step(15);  // a quarter second into a half-second fade
  EXPECT_EQ(a->currentState(), "B") << "the state changes when the fade begins";
  EXPECT_NEAR(a->fadeWeight(), 0.5f, 0.01f);
  EXPECT_NEAR(yawOf(arm), 45.0f, 1.0f);
  // Interrupted halfway back: the new fade starts where the pose is, not from a clip.
  a->setTrigger("back");
  engine->step();
  EXPECT_NEAR(yawOf(arm), 45.0f * (1.0f - 1.0f / 30.0f), 1.0f);
  engine->step(30);
  EXPECT_NEAR(yawOf(arm), 0.0f, 0.01f);
  EXPECT_FLOAT_EQ(a->fadeWeight(), 1.0f);
}

TEST_F(BlendTest, OwnTriggerIsConsumedAheadOfLeavingAndKeepsTheStateRunning) {
  auto* a = root->addComponent<Animator>();
  a->controller = "pair";
  a->setCurrentState("B");
  engine->step(10);
  const float before = a->stateTime();
  a->setTrigger("stay");
  a->setTrigger("back");
  engine->step();
  EXPECT_EQ(a->currentState(), "B");
  EXPECT_FALSE(a->isTriggerSet("stay"));
  EXPECT_TRUE(a->isTriggerSet("back")) << "only one transition a step";
  EXPECT_GT(a->stateTime(), before) << "not restarted";
  engine->step();
  EXPECT_EQ(a->currentState(), "A");
}

TEST_F(BlendTest, ClipAnimationWrapsLoopsAndStopsOnceClipsAtTheirEnd) {
  auto* c = root->addComponent<ClipAnimation>();
  c->clips = {"still", "turned", "swing"};
  EXPECT_FLOAT_EQ(c->length("swing"), 2.0f);
  EXPECT_FLOAT_EQ(c->length("nothing"), 0.0f);

  // Looping: a time set beyond the length starts the loop that far in.
  c->wrapMode = WrapMode::Loop;
  c->play("swing");
  c->setTime("swing", 4.5f);  // 0.5 s into the third cycle
  engine->step();
  EXPECT_NEAR(c->time("swing"), 4.5f + 1.0f / 60.0f, 1e-4f);
  EXPECT_NEAR(yawOf(arm), 20.0f + 40.0f / 60.0f, 0.5f);
  EXPECT_NEAR(root->transform().localPosition.y, 0.5f + 1.0f / 60.0f, 0.01f) << "'.' moves the prop itself";
  EXPECT_TRUE(c->isPlaying("swing"));

  // Once: it plays to the end, holds the last pose and stops.
  c->wrapMode = WrapMode::Once;
  c->play("swing");
  engine->run(2.5);
  EXPECT_FALSE(c->isPlaying("swing"));
  EXPECT_NEAR(yawOf(arm), 80.0f, 0.5f);
  EXPECT_FLOAT_EQ(c->time("swing"), 0.0f);
}

TEST_F(BlendTest, ClipCrossFadeStopsTheOthersAndBlends) {
  auto* c = root->addComponent<ClipAnimation>();
  c->clips = {"still", "turned"};
  c->playAutomatically = "still";
  engine->step(5);
  EXPECT_TRUE(c->isPlaying("still"));
  c->crossFade("turned", 0.3f);
  c->setTime("turned", 0.25f);
  EXPECT_FALSE(c->isPlaying("still"));
  EXPECT_TRUE(c->isPlaying("turned"));
  engine->step(9);  // halfway through the fade
  EXPECT_NEAR(yawOf(arm), 45.0f, 2.0f);
  EXPECT_NEAR(c->time("turned"), 0.25f + 9.0f / 60.0f, 1e-4f);
  EXPECT_NEAR(c->time("still"), 5.0f / 60.0f, 1e-4f) << "the clip faded from keeps its time";
  engine->step(10);
  EXPECT_NEAR(yawOf(arm), 90.0f, 0.01f);
}

TEST_F(BlendTest, AClipReadAgainIsWhatAPropPlaysNext) {
  auto* c = root->addComponent<ClipAnimation>();
  c->clips = {"still", "turned"};
  c->play("turned");
  engine->step();
  EXPECT_NEAR(yawOf(arm), 90.0f, 0.01f);
  files.write("clips", "turned", R"({"length": 1, "loop": true, "bones": {"arm": {"rotation": [[0, 0,45.5,0]]}}})");
  AnimAssets::clear();
  c->play("still");
  engine->step();
  c->play("turned");  // a clip the prop played before, changed on disk and read again
  engine->step();
  EXPECT_NEAR(yawOf(arm), 45.5f, 0.01f);
}

TEST_F(BlendTest, HiddenPropsAndSwitchedOffObjectsDoNotAdvance) {
  auto* c = root->addComponent<ClipAnimation>();
  c->clips = {"swing"};
  c->play("swing");
  root->setActive(false);
  engine->step(30);
  EXPECT_FLOAT_EQ(c->time("swing"), 0.0f);
  root->setActive(true);
  engine->step(30);
  EXPECT_NEAR(c->time("swing"), 0.5f, 1e-4f);
  root->setActive(false);  // hidden again while it plays
  engine->step(30);
  EXPECT_NEAR(c->time("swing"), 0.5f, 1e-4f);
}

TEST_F(BlendTest, PropWhoseBoneIsDestroyedPosesTheRest) {
  auto* c = root->addComponent<ClipAnimation>();
  c->clips = {"swing"};
  c->play("swing");
  engine->step(30);
  EXPECT_NEAR(yawOf(arm), 20.0f, 0.5f);
  engine->engine().destroy(*arm);
  engine->step(30);  // the arm is gone: nothing is written where it was
  EXPECT_NEAR(root->transform().localPosition.y, 1.0f, 0.02f);
}

// A looping clip's time wraps exactly as std::fmod would, bit for bit (the sign of a zero too),
// whether or not the wrap takes the short way.
TEST(ClipTime, WrapsALoopExactlyAsFmodDoes) {
  for (const float length : {0.4f, 0.5f, 1.0f / 3.0f, 2.0f}) {
    Clip clip;
    clip.length = length;
    const float nextDown = std::nextafter(2.0f * length, 0.0f);
    for (const float t : {0.0f, -0.0f, 0.1f, length, std::nextafter(length, 0.0f), nextDown, 2.0f * length, 7.3f,
                          -0.25f, 1e7f}) {
      const float r = std::fmod(t, length);
      const float expected = r < 0.0f ? r + length : r;
      const float got = clipTime(clip, t, true);
      EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(expected)) << length << " " << t;
    }
    EXPECT_EQ(clipTime(clip, length * 1.5f, false), length) << "a clip played once holds its end";
  }
}

}  // namespace
}  // namespace kb
