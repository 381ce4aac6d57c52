// The characters' prefabs as the generators write them: every bone of the rig, where the rig puts it.
#include "ContentFixture.h"
#include "platform/anim/AnimAssets.h"
#include "platform/anim/AnimTestSupport.h"  // findBone
#include "platform/core/SceneBuilder.h"

namespace kb::test {
namespace {

TEST_F(ContentTest, CharacterPrefabsCarryTheRigsBonesAtTheirRestOffsets) {
  // The generators write these from the rig; an edit to the rig without a rerun shows here.
  const auto rig = AnimAssets::rig(engine->catalogue(), "fighter");
  for (const char* prefab : {"Fighter", "Opponent1", "Opponent2", "Opponent3", "Opponent4", "FighterModel", "OpponentModel",
                             "TrainingHeroKnight"}) {
    std::vector<LoadError> errors;
    auto root = SceneBuilder(engine->catalogue()).buildPrefab(prefab, errors);
    for (const auto& e : errors) ADD_FAILURE() << e.text();
    ASSERT_TRUE(root) << prefab;
    for (const auto& b : rig->bones) {
      GameObject* o = findBone(*root, b.name);
      ASSERT_NE(o, nullptr) << prefab << ": " << b.name;
      EXPECT_EQ(o->parent() == root.get() ? std::string() : o->parent()->name, b.parent) << prefab << ": " << b.name;
      EXPECT_NEAR(glm::distance(o->transform().localPosition, b.position), 0.0f, 1e-5f) << prefab << ": " << b.name;
      EXPECT_NEAR(glm::dot(o->transform().localRotation, b.rotation), 1.0f, 1e-5f) << prefab << ": " << b.name;
    }
  }
}

}  // namespace
}  // namespace kb::test
