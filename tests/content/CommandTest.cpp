// The menus through the real command, as a tester drives the built game: `kickbout automate`
// from the splash screen into the level select and the first match, with progress on disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Catalogue.h"
#include "platform/core/TypeInfo.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

struct Command : ::testing::Test {
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kb_content_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the console on `commands`; one parsed answer per command.
  std::vector<Json> automate(const std::vector<std::string>& commands) {
    const fs::path binary = fs::path(KB_BINARY_DIR) / "kickbout";
    EXPECT_TRUE(fs::exists(binary)) << "build the kickbout target first: " << binary;
    {
      std::ofstream in(dir / "in.jsonl");
      for (const auto& c : commands) in << c << '\n';
    }
    // Every path here is the test's own, quoted for the shell that std::system uses.
    const std::string cmd = "'" + binary.string() + "' automate --data-dir '" + (dir / "data").string() + "' < '" +
                            (dir / "in.jsonl").string() + "' > '" + (dir / "out.jsonl").string() + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::vector<Json> answers;
    std::ifstream out(dir / "out.jsonl");
    for (std::string line; std::getline(out, line);) answers.push_back(Json::parse(line, nullptr, false));
    return answers;
  }

  fs::path dir;
};

TEST_F(Command, FromTheSplashScreenToTheFirstMatchAndTheUnlockOnDisk) {
  const bool level1 = Catalogue(defaultAssetDir()).hasScene("Level1");
  auto a = automate({
      R"({"cmd":"load","scene":"Splash"})",
      R"({"cmd":"until","scene":"MainMenu","seconds":3.5})",
      R"({"cmd":"click","target":"text=Career"})",
      R"({"cmd":"until","scene":"World1","seconds":1})",
      R"({"cmd":"step","frames":1})",
      R"({"cmd":"get","target":"text=2#Button","field":"interactable"})",
      R"({"cmd":"click","target":"text=1"})",
      R"({"cmd":"step","frames":2})",
      R"({"cmd":"store"})",
  });
  ASSERT_EQ(a.size(), 9u);
  for (const Json& j : a) EXPECT_EQ(j.value("ok", false), true) << j.dump();
  EXPECT_EQ(a[1]["scene"], "MainMenu");
  EXPECT_EQ(a[3]["scene"], "World1");
  EXPECT_EQ(a[5]["value"], false);
  if (level1) {
    EXPECT_EQ(a[7]["scene"], "Level1");
  }
  EXPECT_EQ(a[8]["store"]["Level1"]["int"], 1);

  // A second launch finds what the first one wrote.
  auto b = automate({R"({"cmd":"store"})"});
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(b[0]["store"], a[8]["store"]);
}

}  // namespace
}  // namespace kb
