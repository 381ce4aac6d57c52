// The menus through the real command, as a tester drives the built game: `kickbout automate`
// from the splash screen into the level select and the first match, with progress on disk.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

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
    EXPECT_EQ(run(binary, {"automate", "--data-dir", (dir / "data").string()}, dir / "in.jsonl", dir / "out.jsonl"), 0);
    std::vector<Json> answers;
    std::ifstream out(dir / "out.jsonl");
    for (std::string line; std::getline(out, line);) answers.push_back(Json::parse(line, nullptr, false));
    return answers;
  }

  // Runs the program with its arguments as a vector (no shell), standard input and output on
  // files (standard error beside the output, as OUT.err); its exit status.
  static int run(const fs::path& program, const std::vector<std::string>& args, const fs::path& in,
                 const fs::path& out) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      const int i = ::open(in.c_str(), O_RDONLY);
      const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int e = ::open((out.string() + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (i < 0 || o < 0 || e < 0) ::_exit(126);
      ::dup2(i, 0);
      ::dup2(o, 1);
      ::dup2(e, 2);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

// The game service keeps its player signed in across launches, as a phone's does: signed in at the
// first launch, the report of the second is kept, and the third launch's leaderboard lists it. Before
// any sign-in the view says why a report would not be kept.
TEST_F(Command, ASignInIsKeptAcrossLaunchesAndTheLeaderboardSaysWhatAReportNeeds) {
  const std::string board = R"({"cmd":"get","target":"Menu/Side/Leaderboard#LeaderboardDisplay","field":"boards"})";
  const std::string notes = R"({"cmd":"get","target":"Menu/Side/Leaderboard#LeaderboardDisplay","field":"notes"})";
  auto first = automate({R"({"cmd":"load","scene":"MainMenu"})", R"({"cmd":"click","target":"text=View leaderboard"})",
                         R"({"cmd":"step","frames":2})", notes, R"({"cmd":"click","target":"text=Sign in"})",
                         R"({"cmd":"step","seconds":0.5})"});
  ASSERT_EQ(first.size(), 6u);
  ASSERT_TRUE(first[3]["value"].is_array());
  EXPECT_NE(first[3]["value"][0].get<std::string>().find("Not signed in"), std::string::npos) << first[3].dump();
  auto second = automate({R"({"cmd":"load","scene":"MainMenu"})", R"({"cmd":"click","target":"text=Report score"})",
                          R"({"cmd":"step","seconds":0.5})"});
  for (const Json& j : second) EXPECT_EQ(j.value("ok", false), true) << j.dump();
  auto third = automate({R"({"cmd":"load","scene":"MainMenu"})", R"({"cmd":"get","target":"Menu/Side/Leaderboard#LeaderboardDisplay","field":"signedIn"})",
                         R"({"cmd":"click","target":"text=View leaderboard"})", R"({"cmd":"step","frames":2})", board,
                         notes});
  ASSERT_EQ(third.size(), 6u);
  EXPECT_EQ(third[1]["value"], true);
  ASSERT_EQ(third[4]["value"].size(), 1u) << third[4].dump();
  ASSERT_EQ(third[4]["value"][0]["rows"].size(), 1u) << third[4].dump();
  EXPECT_EQ(third[4]["value"][0]["rows"][0]["score"], 10);
  EXPECT_EQ(third[5]["value"][0].get<std::string>().rfind("Signed in as ", 0), 0u) << third[5].dump();
}

}  // namespace
}  // namespace kb
