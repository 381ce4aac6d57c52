// The social service: sign-in and report completions arrive once, in a later frame; only a
// signed-in player's best score is kept, in SQLite, with whatever text the name holds; the
// leaderboard view lists the best scores with names and dates.
#include "platform/social/SocialService.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "../store/TempDir.h"
#include "platform/ads/AdsTypes.h"
#include "platform/app/Settings.h"
#include "platform/social/ScoreStore.h"
#include "support/TestEngine.h"

namespace kb {
namespace {

// SocialService is one instance for the whole process, so its state is reset both before and after
// each test. Members are destroyed in reverse order, which ends the engine before the folder
// holding the settings file goes.
struct SocialTest : ::testing::Test {
  test::TempDir dir;
  test::TestEngine t;
  SocialService& social = SocialService::instance();

  void SetUp() override {
    useSettings("{}");
    resetServiceState();
    installServiceSystems(t.engine());
    t.newScene("Menu");
  }
  void TearDown() override {
    useSettings("{}");
    resetServiceState();
  }
  // The temporary stream closes at the end of its statement, so the text is on disk before
  // loadFiles reads it.
  void useSettings(const std::string& json) {
    std::ofstream(dir.path() / "settings.json") << json;
    Settings::loadFiles(dir.path() / "settings.json", "");
  }
  // A fatal ASSERT in a helper only leaves the helper; the calling test carries on.
  void signIn() {
    social.signIn(nullptr);
    t.run(0.5);
    ASSERT_TRUE(social.signedIn());
  }
};

TEST_F(SocialTest, SignInCompletesOnceInALaterFrame) {
  // The failing pass has to come first: each pass expects to start signed out, and nothing here
  // signs the player out after a success.
  for (bool succeeds : {false, true}) {
    SCOPED_TRACE(succeeds);
    social.setSignInSucceeds(succeeds);
    std::vector<bool> results;
    social.signIn([&](bool ok) { results.push_back(ok); });
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(social.signedIn());
    t.run(1.0);
    // Comparing the whole vector checks the count as well as the value, so a second completion
    // would fail here.
    EXPECT_EQ(results, std::vector<bool>{succeeds});
    EXPECT_EQ(social.signedIn(), succeeds);
  }
  EXPECT_EQ(social.signInCalls(), 2u);
}

TEST_F(SocialTest, OnlyASignedInPlayersBestScoreIsKept) {
  std::vector<bool> results;
  auto record = [&](bool ok) { results.push_back(ok); };
  // Reported before signing in: the callback gets false and the board stays empty.
  social.reportScore(50, "board", record);
  t.run(0.5);
  EXPECT_TRUE(social.topScores("board").empty());
  signIn();
  social.reportScore(10, "board", record);
  social.reportScore(30, "board", record);
  // A score below the best still completes with true; it just doesn't replace the 30.
  social.reportScore(20, "board", record);
  // An empty board id is refused even for a signed-in player, which gives the last false below.
  social.reportScore(99, "", record);
  EXPECT_EQ(results.size(), 1u);  // none inside the call
  t.run(0.5);
  EXPECT_EQ(results, (std::vector<bool>{false, true, true, true, false}));
  const auto top = social.topScores("board");
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].score, 30);
  EXPECT_EQ(top[0].player, social.localPlayerName());
  // The log holds refused reports too: one signed out, three accepted and one without a board make
  // five.
  ASSERT_EQ(social.reports().size(), 5u);
  EXPECT_FALSE(social.reports()[0].signedIn);
}

TEST_F(SocialTest, PlayerNameComesFromTheSettingsElseTheAccount) {
  useSettings(R"({"player": {"name": "Ana"}})");
  EXPECT_EQ(social.localPlayerName(), "Ana");
  // An empty name counts as no name, so the lookup moves on to USER, and to "Player" once that is
  // unset.
  useSettings(R"({"player": {"name": ""}})");
  const char* saved = std::getenv("USER");
  // Copied because setenv may invalidate the text getenv returned; afterwards the old pointer is
  // only tested for null.
  const std::string keep = saved ? saved : "";
  ::setenv("USER", "ring-user", 1);
  EXPECT_EQ(social.localPlayerName(), "ring-user");
  ::unsetenv("USER");
  EXPECT_EQ(social.localPlayerName(), "Player");
  if (saved) ::setenv("USER", keep.c_str(), 1);
}

TEST_F(SocialTest, TheLeaderboardViewListsTheBestScoresWithNamesAndDates) {
  useSettings(R"({"player": {"name": "Ana"}})");
  signIn();
  social.reportScore(10, "kb-board", nullptr);
  t.step();
  // No board is named in the call, so the view holds a list of boards; the single report gives one
  // board with one row.
  social.showLeaderboard();
  ASSERT_TRUE(social.leaderboardOpen());
  ASSERT_EQ(social.leaderboardView().size(), 1u);
  const LeaderboardBoard& b = social.leaderboardView()[0];
  EXPECT_EQ(b.id, "kb-board");
  ASSERT_EQ(b.rows.size(), 1u);
  EXPECT_EQ(b.rows[0].rank, 1);
  EXPECT_EQ(b.rows[0].player, "Ana");
  EXPECT_EQ(b.rows[0].score, 10);
  ASSERT_EQ(b.rows[0].date.size(), 10u);  // YYYY-MM-DD
  EXPECT_EQ(b.rows[0].date[4], '-');
  social.closeLeaderboard();
  EXPECT_FALSE(social.leaderboardOpen());
}

TEST(ScoreStore, OrdersBestFirstKeepsAnyNameAndSurvivesReopening) {
  test::TempDir dir;
  const std::string file = (dir.path() / "scores.db").string();
  {
    // The inner scope destroys this store before the second one opens the same file.
    ScoreStore s;
    ASSERT_TRUE(s.openFile(file));
    const std::string tricky = "Bo'b\"); DROP TABLE scores;--";
    EXPECT_TRUE(s.report("b", tricky, 40, 100));
    EXPECT_TRUE(s.report("b", "Cy", 70, 200));
    EXPECT_TRUE(s.report("b", "Di", 40, 50));  // ties: the earlier first
    EXPECT_TRUE(s.report("b", "Cy", 60, 300));  // below Cy's best: kept as it was
    EXPECT_TRUE(s.report("other", "Cy", 5, 300));
    // Twenty more players score 0 to 19, making 23 on the board. The top ten therefore cuts the
    // list, and p19 comes fourth, after 70, 40 and 40.
    for (int i = 0; i < 20; ++i) s.report("b", "p" + std::to_string(i), i, 400);
  }
  ScoreStore s;
  ASSERT_TRUE(s.openFile(file));
  const auto top = s.top("b", 10);
  ASSERT_EQ(top.size(), 10u);
  EXPECT_EQ(top[0].player, "Cy");
  EXPECT_EQ(top[0].score, 70);
  // Still 200, not 300: the lower score left the date alone too.
  EXPECT_EQ(top[0].reportedAt, 200);
  EXPECT_EQ(top[1].player, "Di");
  EXPECT_EQ(top[2].player, "Bo'b\"); DROP TABLE scores;--");
  EXPECT_EQ(top[3].score, 19);
  EXPECT_EQ(s.boards(), (std::vector<std::string>{"b", "other"}));
}

TEST_F(SocialTest, AnUnusableScoresFileFallsBackToMemory) {
  // A regular file stands where the parent folder should be, so opening fails whatever the user's
  // permissions, even for root.
  const auto blocker = dir.path() / "file";
  std::ofstream(blocker) << "x";
  testing::internal::CaptureStderr();
  social.openStore(blocker / "scores.db");  // a directory that is a file
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("scores"), std::string::npos);
  signIn();
  social.reportScore(10, "b", nullptr);
  EXPECT_EQ(social.topScores("b").size(), 1u);
}

}  // namespace
}  // namespace kb
