// A training scene from its file form with the physics world running: missed targets fall from
// the spawner into the disposal volume below and are removed there with a buzz.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/physics/PhysicsTypes.h"
#include "training/TrainingFixture.h"
#include "training/drills/DestroyBtn.h"

namespace kb {
namespace {

// The plain target template has no physics parts, so this scene adds a trigger box and a body to
// it. Spawner and bin share the Canvas as parent, which puts their heights of 200 and -200 in the
// same space.
Json disposalScene() {
  Json target = test::targetTemplate("ScoreBtns", "pointButton", false);
  target["components"].push_back(Json{{"type", "Collider"}, {"shape", "box"}, {"size", {100, 100, 1}}, {"isTrigger", true}});
  target["components"].push_back(Json{{"type", "RigidBody"}});
  return Json{
      {"objects",
       Json::array(
           {Json{{"name", "Settings"},
                 {"components", Json::array({Json{{"type", "PhysicsSettings"}, {"canvasGravity", {0, -100, 0}}}})}},
            Json{{"name", "Fighter"}, {"tag", "Player"}},
            Json{{"name", "Canvas"},
                 {"components", Json::array({Json{{"type", "Canvas"}}})},
                 {"children",
                  Json::array({test::label("Score", "0"),
                               Json{{"name", "Targets"},
                                    {"position", {0, 200, 0}},
                                    {"components", Json::array({Json{{"type", "spawnerScript"}, {"myScore", "Canvas/Score#Label"}}})}},
                               Json{{"name", "Bin"},
                                    {"position", {0, -200, 0}},
                                    {"components", Json::array({Json{{"type", "Collider"}, {"shape", "box"}, {"size", {400, 40, 10}}, {"isTrigger", true}},
                                                                Json{{"type", "AudioSource"}, {"clip", "buzz"}},
                                                                Json{{"type", "DestroyBtn"}, {"buzzSfx", "Canvas/Bin#AudioSource"}}})}}})}}})},
      {"resources", {{"ScoreBtns", target}}}};
}

TEST(DisposalScene, MissedTargetsFallIntoTheBinAndAreRemoved) {
  test::registerForTraining();
  test::TestEngine t;
  // The other drill tests call the trigger handlers themselves; here the physics system has to
  // move the target and report the contact.
  installPhysicsSystem(t.engine());
  Scene& s = test::loadScene(t, "Training", disposalScene());
  GameObject* spawner = s.findByPath("Canvas/Targets");
  AudioSource* buzz = test::componentAt<AudioSource>(s, "Canvas/Bin");
  ASSERT_NE(spawner, nullptr);
  ASSERT_NE(buzz, nullptr);
  const std::size_t mark = Log::written();

  // The first target appears 2.5 seconds after the spawner starts and the second at about 5, so at
  // 2.6 there is exactly one.
  t.run(2.6);
  ASSERT_EQ(spawner->children().size(), 1u);
  // A handle turns false once its object is destroyed, whereas a raw pointer kept across the
  // removal would dangle.
  Handle<GameObject> first(spawner->children()[0].get());
  EXPECT_FALSE(buzz->isPlaying());
  // From 440 units above the bin at 100 units/s^2 it falls for about three seconds.
  t.run(2.5);
  EXPECT_TRUE(first) << "still falling";
  // The boxes are 100 and 40 high, so they touch when their centres are 70 apart, after 370 of the
  // 440 units. That takes sqrt(2 * 370 / 100), about 2.7 seconds. The previous check came after
  // roughly 2.6 seconds of falling, this one comes after about 4.1. The second target has then
  // fallen for only 1.6 seconds and is still above the bin.
  t.run(1.5);
  EXPECT_FALSE(first) << "removed by the bin";
  EXPECT_TRUE(buzz->isPlaying());
  EXPECT_GE(test::logCount(mark, "colision is working"), 1) << "the target felt the bin";
}

}  // namespace
}  // namespace kb
