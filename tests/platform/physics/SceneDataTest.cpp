// Physics set up as scene data: layers, volumes and bodies read from the scene file format, and
// copies of a template taking part like the original.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneBuilder.h"

namespace kb::test {
namespace {

Json volume(const std::string& shape, bool trigger, const std::string& layer) {
  return Json{{"type", "Collider"}, {"shape", shape}, {"size", {0.8, 0.8, 0.8}}, {"radius", 0.15},
              {"isTrigger", trigger}, {"layer", layer}};
}

Json fighter(const std::string& name, double x, const std::string& side) {
  return Json{{"name", name},
              {"position", {x, 0, 0}},
              {"components", Json::array({Json{{"type", "RigidBody"}, {"useGravity", false}, {"constraints", 4}}})},
              {"children", Json::array({Json{{"name", "Zone"},
                                             {"position", {0, 1.3, 0}},
                                             {"components", Json::array({volume("box", true, side + "Zone"),
                                                                         Json{{"type", "EnterRecorder"}}})}},
                                        Json{{"name", "Fist"},  // between the two zones
                                             {"position", {x < 0 ? 0.5 : -0.5, 1.3, 0}},
                                             {"components", Json::array({volume("sphere", true, side + "Limbs")})}}})}};
}

using SceneData = PhysicsTest;

TEST_F(SceneData, LayersVolumesAndBodiesComeFromTheSceneFile) {
  const Json doc{
      {"objects",
       Json::array({Json{{"name", "Rules"},
                         {"components", Json::array({Json{{"type", "CollisionLayers"},
                                                          {"only", {"PlayerLimbs: EnemyZone", "EnemyLimbs: PlayerZone"}}}})}},
                    fighter("Player", -0.5, "Player"), fighter("Enemy", 0.5, "Enemy")})},
      {"resources", {{"Spark", Json{{"name", "Spark"}, {"components", Json::array({volume("sphere", true, "PlayerLimbs")})}}}}}};
  std::vector<LoadError> errors;
  SceneBuilder builder(t.engine().catalogue());
  auto built = builder.buildSceneFromJson("Bout", doc, "Bout.json", errors);
  ASSERT_TRUE(errors.empty()) << errors.front().text();
  Scene& s = t.engine().setScene(std::move(built));
  t.step(2);
  // Each fist reaches into both zones; only the other fighter's zone may feel it. The fists are
  // on the fighters' bodies, so their own zones would be kept apart even without the rules.
  auto sorted = entries();
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"Zone<-Fist", "Zone<-Fist"}));
  EXPECT_EQ(physics().bodyCount(), 2u);
  EXPECT_EQ(s.findByPath("Player")->getComponent<RigidBody>()->constraints(), FreezePositionY);

  // A copy of a template joins the world as the original would.
  entries().clear();
  GameObject* spark = t.engine().instantiate(*s.templateNamed("Spark"));
  ASSERT_NE(spark, nullptr);
  spark->transform().localPosition = Vec3(0.6f, 1.3f, 0.0f);
  t.step();
  EXPECT_EQ(entries(), (std::vector<std::string>{"Zone<-Spark"}));
  EXPECT_EQ(spark->getComponent<Collider>()->layer, "PlayerLimbs");
}

}  // namespace
}  // namespace kb::test
