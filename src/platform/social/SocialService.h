#pragma once
// The game service of the process: the local player, sign-in, score reports to leaderboards and
// the leaderboard view. Offline: scores live in a SQLite file beside the progress store
// ("scores.db"), the player is named by the setting "player.name" or else the account's user
// name. Completion callbacks are delivered through the ServiceQueue in a later frame, never
// inside the call, each exactly once.
//
// What the frontend draws: leaderboardOpen() and leaderboardView(), the best scores of each
// board with names and dates; its close button calls closeLeaderboard(). The LeaderboardDisplay
// component shows the same to the console.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/social/ScoreStore.h"

namespace kb {

struct LeaderboardRow {
  int rank = 0;
  std::string player;
  std::int64_t score = 0;
  std::string date;  // YYYY-MM-DD, UTC
};

struct LeaderboardBoard {
  std::string id;
  std::vector<LeaderboardRow> rows;
};

class SocialService {
 public:
  static constexpr int kTopCount = 10;
  static constexpr double kLatencySeconds = 0.25;

  struct Report {
    std::string board;
    std::int64_t score;
    bool signedIn;
  };

  static SocialService& instance();

  // Where the scores are kept. A file that cannot be used is reported on stderr and the scores
  // are kept in memory for this run. Until one of these is called, the first use opens
  // defaultStoreFile() when the progress store has been opened, else memory.
  void openStore(const std::filesystem::path& file);
  void openStoreInMemory();
  static std::filesystem::path defaultStoreFile();
  const std::string& storeFile() const { return store_.file(); }

  // The local player.
  std::string localPlayerName() const;
  // Signed in by this launch or an earlier one: like a phone's game service, the service keeps its
  // player signed in across launches (in the scores file).
  bool signedIn();
  // Signs the local player in; `done(success)` follows once. Offline this succeeds unless a test
  // said otherwise.
  void signIn(std::function<void(bool)> done);
  void setSignInSucceeds(bool succeeds) { signInSucceeds_ = succeeds; }

  // Reports `score` to `board`; `done(success)` follows once. Only a signed-in player's score is
  // kept (success false otherwise, and for an empty board id).
  void reportScore(std::int64_t score, const std::string& board, std::function<void(bool)> done);

  // Opens the leaderboard view with every board's best scores as they are now.
  void showLeaderboard();
  void closeLeaderboard() { open_ = false; }
  bool leaderboardOpen() const { return open_; }
  const std::vector<LeaderboardBoard>& leaderboardView() const { return view_; }
  std::vector<ScoreEntry> topScores(const std::string& board, int count = kTopCount);
  // What the view tells the player above the scores: who is signed in (or that reports need
  // sign-in), and what to do when there are no scores yet.
  std::vector<std::string> leaderboardNotes();

  // What was asked of the service in this process (tests, console).
  std::size_t signInCalls() const { return signInCalls_; }
  std::size_t showCalls() const { return showCalls_; }
  const std::vector<Report>& reports() const { return reports_; }

  // Signed out, nothing recorded, scores in a fresh memory store (tests). A later openStore()
  // finds the sign-in that file remembers.
  void reset();

 private:
  SocialService() = default;
  ScoreStore& store();

  ScoreStore store_;
  bool storeChosen_ = false;
  bool signedIn_ = false;
  bool signInSucceeds_ = true;
  bool open_ = false;
  std::vector<LeaderboardBoard> view_;
  std::size_t signInCalls_ = 0;
  std::size_t showCalls_ = 0;
  std::vector<Report> reports_;
};

}  // namespace kb
