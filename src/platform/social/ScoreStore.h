#pragma once
// The leaderboards' scores in SQLite (WAL, synchronous=NORMAL), every statement prepared once
// with bound parameters. One row per leaderboard and player holds that player's best score and
// when it was reached; a report below the best changes nothing.
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kb {

struct StoreSchema;

struct ScoreEntry {
  std::string player;
  std::int64_t score = 0;
  std::int64_t reportedAt = 0;  // seconds since 1970 (UTC)
};

class ScoreStore {
 public:
  ScoreStore() = default;
  ~ScoreStore();
  ScoreStore(const ScoreStore&) = delete;
  ScoreStore& operator=(const ScoreStore&) = delete;

  // Opens or creates the file the way the progress store does (a damaged or foreign file set
  // aside, a damaged log salvaged; `notices` says what was done); false (and `error`) when it
  // cannot be used now.
  bool openFile(const std::string& path, std::string* error = nullptr, std::vector<std::string>* notices = nullptr);
  static const StoreSchema& schema();
  bool openMemory();
  void close();
  bool isOpen() const { return db_ != nullptr; }
  const std::string& file() const { return file_; }

  // Keeps `score` as the player's entry on `board` if it beats what is there. False on an error.
  bool report(const std::string& board, const std::string& player, std::int64_t score, std::int64_t when);
  // The best entries of `board`, highest first (ties: the earlier first).
  std::vector<ScoreEntry> top(const std::string& board, int count);
  std::vector<std::string> boards();

  // What the game service remembers about its player between launches (the signed-in player),
  // by name; "" when nothing is kept.
  std::string remembered(const std::string& key);
  bool remember(const std::string& key, const std::string& value);

 private:
  bool prepare(std::string* error);
  sqlite3* db_ = nullptr;
  sqlite3_stmt* report_ = nullptr;
  sqlite3_stmt* top_ = nullptr;
  sqlite3_stmt* boards_ = nullptr;
  std::string file_;
};

}  // namespace kb
