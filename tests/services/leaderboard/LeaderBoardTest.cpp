// The leaderboard buttons: every report sends 10 to the board of the settings, sign-in is asked
// only when the player is not signed in, and report and view go to the service without sign-in.
#include "services/leaderboard/LeaderBoard.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../../platform/store/TempDir.h"
#include "platform/ads/AdsTypes.h"
#include "platform/app/Settings.h"
#include "platform/social/SocialService.h"
#include "services/ServicesTypes.h"
#include "support/TestEngine.h"

namespace kb {
namespace {

struct LeaderBoardTest : ::testing::Test {
  test::TempDir dir;
  test::TestEngine t;
  SocialService& social = SocialService::instance();
  LeaderBoard* board = nullptr;

  void SetUp() override {
    // The stream is a temporary that closes at the end of this statement, so the settings are on
    // disk before loadFiles reads them.
    std::ofstream(dir.path() / "settings.json") << R"({"leaderboard": {"id": "kb-test-board"}})";
    Settings::loadFiles(dir.path() / "settings.json", "");
    resetServiceState();
    registerServicesTypes();
    installServiceSystems(t.engine());
    board = t.newScene("Menu").createObject("Board")->addComponent<LeaderBoard>();
    // One frame lets the new component start before a test presses its buttons.
    t.step();
  }
  // The service is one instance for the whole process, so its state is reset after each test as
  // well as before it.
  void TearDown() override { resetServiceState(); }
};

TEST_F(LeaderBoardTest, EveryReportSendsTenToTheConfiguredBoard) {
  EXPECT_EQ(board->scores(), 10);
  EXPECT_EQ(board->leaderBoardId(), "kb-test-board");
  board->AuthenticateUser();
  t.run(0.5);
  for (int press = 0; press < 5; ++press) {
    board->ReportScores();
    t.step(10);
  }
  ASSERT_EQ(social.reports().size(), 5u);
  for (const auto& r : social.reports()) {
    EXPECT_EQ(r.score, 10);
    EXPECT_EQ(r.board, "kb-test-board");
  }
  // The service keeps five reports, but equal scores from one player make a single entry in the
  // top list.
  const auto top = social.topScores("kb-test-board");
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0].score, 10);
}

TEST_F(LeaderBoardTest, AuthenticateWhileSignedInDoesNotSignInAgain) {
  board->AuthenticateUser();
  // The request counts at once, while the signed-in state is checked only after half a second,
  // which is 30 frames.
  EXPECT_EQ(social.signInCalls(), 1u);
  t.run(0.5);
  ASSERT_TRUE(social.signedIn());
  board->AuthenticateUser();
  board->AuthenticateUser();
  t.run(0.5);
  // Still 1 after two more presses and another 30 frames, so no late sign-in was queued either.
  EXPECT_EQ(social.signInCalls(), 1u);
}

TEST_F(LeaderBoardTest, ReportAndViewBeforeAnySignInStillCallTheService) {
  board->ReportScores();
  board->ShoeLeaderBoard();
  t.run(0.5);
  EXPECT_EQ(social.reports().size(), 1u);
  EXPECT_EQ(social.showCalls(), 1u);
  EXPECT_TRUE(social.leaderboardOpen());
  // Zero after the frames have run shows that neither button starts a sign-in on its own.
  EXPECT_EQ(social.signInCalls(), 0u);
}

}  // namespace
}  // namespace kb
