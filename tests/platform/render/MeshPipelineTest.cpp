// The mesh pipeline end to end: the importer (tools/meshc, on assimp) turns a small glTF fixture
// into the game's file as authored, and the committed meshes are what the authoring script and
// the importer make today.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/render/SkinMesh.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

const fs::path kMeshc = fs::path(KB_BINARY_DIR) / "meshc";
const fs::path kSource = fs::path(KB_TEST_DATA_DIR).parent_path().parent_path();

std::string readAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

class MeshPipeline : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kMeshc)) GTEST_SKIP() << "meshc was not built (install libassimp-dev: scripts/setup.sh does)";
    // The process id too: ctest runs these tests side by side, and under AddressSanitizer the
    // fixture's address is the same in every process, the seed only the millisecond they started.
    out_ = fs::temp_directory_path() / ("kb_meshes_" + std::to_string(::getpid()) + "_" +
                                        std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                        std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::create_directories(out_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(out_, ec);
  }
  int run(const std::string& command) { return std::system((command + " > " + (out_ / "log").string() + " 2>&1").c_str()); }
  fs::path out_;
};

TEST_F(MeshPipeline, ImportsTheFixtureAsAuthored) {
  const fs::path fixture = fs::path(KB_TEST_DATA_DIR) / "meshes" / "two_bone.gltf";
  ASSERT_EQ(run(kMeshc.string() + " " + out_.string() + " two_bone " + fixture.string()), 0) << readAll(out_ / "log");
  const SkinMesh m = parseSkinMesh(readAll(out_ / "two_bone.kbm"), "two_bone", "two_bone.kbm");
  EXPECT_EQ(m.rig, "two_bone");
  ASSERT_EQ(m.bones, (std::vector<std::string>{"lower", "upper"}));
  // The upper bone sits a metre up: its inverse bind takes points a metre down.
  EXPECT_NEAR(m.inverseBind[1][3][1], -1.0f, 1e-5f);
  EXPECT_NEAR(m.inverseBind[0][3][1], 0.0f, 1e-5f);
  EXPECT_EQ(m.slots, (std::vector<std::string>{"skin", "gloves"}));
  ASSERT_FALSE(m.notes.empty());
  EXPECT_NE(m.notes[0].find("two_bone.gltf"), std::string::npos) << m.notes[0];
  // The bar: three rings of four and two poles, then the glove's two rings and poles.
  ASSERT_EQ(m.vertices.size(), 14u + 10u);
  int onJoint = 0;
  for (const SkinVertex& v : m.vertices) {
    if (std::abs(v.position[1] - 1.0f) > 1e-5f) continue;
    ++onJoint;
    // Half on each bone, in bytes that add up to 255.
    EXPECT_EQ(v.weights[0] + v.weights[1], 255);
    EXPECT_NEAR(v.weights[0], 128, 1);
    EXPECT_EQ(v.weights[2] + v.weights[3], 0);
  }
  EXPECT_EQ(onJoint, 4);
  for (const SkinVertex& v : m.vertices)
    if (v.position[1] > 2.05f) {
      EXPECT_EQ(m.slots[v.slot], "gloves");
      EXPECT_EQ(m.bones[v.joints[0]], "upper");
      EXPECT_EQ(v.weights[0], 255);
    }
  EXPECT_NEAR(m.boundsMax.y, 2.2f, 1e-5f);
  EXPECT_EQ(m.indices.size() % 3, 0u);
}

TEST_F(MeshPipeline, RefusesAFileWithoutASkin) {
  std::ofstream(out_ / "plain.gltf") << R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "scene": 0,
      "nodes": [{"name": "empty"}]})";
  EXPECT_NE(run(kMeshc.string() + " " + out_.string() + " two_bone " + (out_ / "plain.gltf").string()), 0);
  EXPECT_FALSE(fs::exists(out_ / "plain.kbm"));
  EXPECT_NE(readAll(out_ / "log").find("plain.gltf"), std::string::npos) << readAll(out_ / "log");
}

TEST_F(MeshPipeline, CommittedMeshesAreWhatTheAuthoringScriptAndImporterMake) {
  ASSERT_EQ(run("python3 " + (kSource / "tools" / "author_meshes.py").string() + " --out " + out_.string() + " --meshc " +
                kMeshc.string()),
            0)
      << readAll(out_ / "log");
  const fs::path committed = kSource / "assets" / "meshes";
  int compared = 0;
  for (const auto& e : fs::recursive_directory_iterator(out_)) {
    if (!e.is_regular_file() || e.path().filename() == "log") continue;
    const fs::path rel = fs::relative(e.path(), out_);
    EXPECT_EQ(readAll(e.path()), readAll(committed / rel))
        << rel.string() << " differs from a fresh run: run `cmake --build build --target meshes` and commit";
    ++compared;
  }
  EXPECT_GT(compared, 2);
  for (const auto& e : fs::recursive_directory_iterator(committed)) {
    if (!e.is_regular_file()) continue;
    EXPECT_TRUE(fs::exists(out_ / fs::relative(e.path(), committed))) << e.path() << " is no longer made";
  }
}

}  // namespace
}  // namespace kb
