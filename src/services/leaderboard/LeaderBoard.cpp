#include "services/leaderboard/LeaderBoard.h"

#include "platform/app/Settings.h"
#include "platform/social/SocialService.h"

namespace kb {

void LeaderBoard::start() {
  Scores = 10;
  LeaderBoardID = Settings::text("leaderboard.id", "kickbout-offline-leaderboard");
}

// Sign-in and report results are ignored: nothing is retried, logged or shown.
void LeaderBoard::AuthenticateUser() {
  SocialService& social = SocialService::instance();
  if (social.signedIn()) return;
  social.signIn([](bool) {});
}

void LeaderBoard::ReportScores() {
  SocialService::instance().reportScore(static_cast<std::int64_t>(Scores), LeaderBoardID, [](bool) {});
}

void LeaderBoard::ShoeLeaderBoard() { SocialService::instance().showLeaderboard(); }

}  // namespace kb
