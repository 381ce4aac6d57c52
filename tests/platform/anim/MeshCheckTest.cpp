// The asset check of skinned meshes: a mesh that does not fit its rig, or a character that names a
// mesh or slot that is not there, is reported with its file.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "AnimTestSupport.h"
#include "platform/anim/MeshCheck.h"
#include "platform/render/SkinMesh.h"

namespace kb {
namespace {

// Writes small skinned meshes, a prefab and a scene into a test asset directory, runs
// checkMeshAssets over its catalogue and searches the returned error texts for a file name
// together with a phrase. This helper makes the meshes: one triangle on the rig "two", with the
// bone names and the rest height of the second bone left to the caller. The rig, meshes, prefab
// and scene must all be written before the check runs. The second test puts the engine's own
// catalogue through the same check and fails for each error.
SkinMesh bar(std::vector<std::string> bones, float upperAt) {
  SkinMesh m;
  m.rig = "two";
  m.bones = std::move(bones);
  // The inverse of a bone resting at height upperAt is a shift by -upperAt. The rig rests "upper"
  // at y = 1, so 1.0 fits, while 1.2 is off by 0.2.
  m.inverseBind = {glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), Vec3(0, -upperAt, 0))};
  m.slots = {"skin"};
  SkinVertex v{};
  v.weights[0] = 255;
  m.vertices = {v, v, v};
  m.indices = {0, 1, 2};
  return m;
}

TEST(MeshCheck, ReportsMeshesThatDoNotFitTheirRigAndUsesOfMissingMeshes) {
  test::AssetDir dir;
  dir.write("rigs", "two", R"({"bones": [{"name": "lower", "parent": ""},
                                         {"name": "upper", "parent": "lower", "position": [0, 1, 0]}]})");
  std::filesystem::create_directories(dir.catalogue().root() / "meshes");
  auto put = [&](const std::string& name, const SkinMesh& m) {
    // The temporary stream closes at the end of the statement, so the mesh is fully on disk before
    // the check reads it.
    std::ofstream(dir.catalogue().root() / "meshes" / (name + ".kbm"), std::ios::binary) << writeSkinMesh(m);
  };
  put("fits", bar({"lower", "upper"}, 1.0f));
  put("stale", bar({"lower", "upper"}, 1.2f));    // bound before the upper bone moved
  put("strange", bar({"lower", "elbow"}, 1.0f));  // a bone the rig does not have
  dir.write("prefabs", "Dummy", R"({"name": "Dummy", "components": [
      {"type": "SkinnedMesh", "mesh": "fits", "colors": [{"slot": "skin", "color": [1, 0, 0, 1]}]},
      {"type": "SkinnedMesh", "mesh": "gone"}],
    "children": [{"name": "Hair", "components": [
      {"type": "SkinnedMesh", "mesh": "fits", "colors": [{"slot": "gloves", "color": [1, 0, 0, 1]}]}]}]})");
  // The override replaces the prefab's mesh name for this one object, so the error must name the
  // scene file and not the prefab.
  dir.write("scenes", "S", R"({"objects": [{"prefab": "Dummy", "name": "D", "set": {"#SkinnedMesh": {"mesh": "missing"}}}]})");
  MeshAssets::clear();
  const auto errors = checkMeshAssets(dir.catalogue());
  std::vector<std::string> texts;
  for (const auto& e : errors) texts.push_back(e.text());
  auto reported = [&](const std::string& file, const std::string& words) {
    for (const auto& t : texts)
      if (t.find(file) != std::string::npos && t.find(words) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(reported("stale.kbm", "another rest pose")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(reported("strange.kbm", "no bone 'elbow'")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(reported("Dummy.json", "no mesh 'gone'")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(reported("Dummy.json", "no slot 'gloves'")) << ::testing::PrintToString(texts);
  EXPECT_TRUE(reported("S.json", "no mesh 'missing'")) << ::testing::PrintToString(texts);
  // Empty words are found in any text, so this asks only that no error mentions the file that
  // fits.
  EXPECT_FALSE(reported("fits.kbm", "")) << ::testing::PrintToString(texts);
  // One error for each of the five expectations above; the count catches extra or repeated
  // reports, such as the prefab's own faults being listed again for the scene that uses it.
  EXPECT_EQ(errors.size(), 5u) << ::testing::PrintToString(texts);
  MeshAssets::clear();
}

TEST(MeshCheck, TheShippedMeshesFitTheShippedRigs) {
  test::TestEngine t;
  for (const auto& e : checkMeshAssets(t.engine().catalogue())) ADD_FAILURE() << e.text();
  // Without a minimum, a catalogue with no meshes would pass the loop above.
  EXPECT_GE(t.engine().catalogue().names("meshes").size(), 3u);
}

}  // namespace
}  // namespace kb
