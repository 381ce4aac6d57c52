#pragma once
// The leaderboard buttons: sign the local player in, report the score, open the leaderboard view.
// The reported score is always 10; nothing the player does changes it.
#include <cstdint>
#include <string>

#include "platform/core/Behaviour.h"

namespace kb {

class LeaderBoard : public Behaviour {
 public:
  void start() override;

  void AuthenticateUser();
  void ReportScores();
  void ShoeLeaderBoard();

  const std::string& leaderBoardId() const { return LeaderBoardID; }
  int scores() const { return Scores; }

  template <class R>
  static void reflect(R& r) {
    r.readOnly("LeaderBoardID", [](const LeaderBoard& b) { return b.LeaderBoardID; })
        .readOnly("Scores", [](const LeaderBoard& b) { return b.Scores; });
    r.op("AuthenticateUser", &LeaderBoard::AuthenticateUser)
        .op("ReportScores", &LeaderBoard::ReportScores)
        .op("ShoeLeaderBoard", &LeaderBoard::ShoeLeaderBoard);
  }

 private:
  std::string LeaderBoardID;
  std::int32_t Scores = 10;
};

}  // namespace kb
