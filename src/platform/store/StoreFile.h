#pragma once
// The one careful way to open a store file of the game (the progress store, the leaderboard's
// scores), so both meet a damaged, foreign, locked, unreadable or full file the same way:
//
// - a file that cannot be read (permissions) is touched in no way;
// - a file or folder that cannot be written is left as it is, its values still readable;
// - a damaged write-ahead log is copied aside with its database first, and the rows that SQLite
//   would drop with it are written back;
// - a damaged file, or one whose tables are not this store's (someone else's database), is set
//   aside with its log as NAME.corrupt-<date>-<time> and a new file started;
// - another copy of the game holding the file for a moment is waited for.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace kb {

struct StoreSchema {
  const char* table;
  const char* create;  // CREATE TABLE IF NOT EXISTS ...
  // Every column in order, with its place in the primary key (0: not part of it).
  std::vector<std::pair<std::string, int>> columns;
};

struct StoreOpen {
  sqlite3* db = nullptr;  // read-write, WAL, the schema in place; the caller closes it
  std::string problem;    // when `db` is null: why the file cannot be used now
  bool readable = false;  // when `db` is null: its values can still be read (copyStoreFile)
  std::vector<std::string> notices;  // what was set aside or recovered, for the player
};

// `what` names the store in notices ("progress store", "leaderboard scores").
StoreOpen openStoreFile(const std::filesystem::path& file, const StoreSchema& schema, const std::string& what);

// Copies the file's contents into `target` (an empty database) without writing the file.
bool copyStoreFile(const std::filesystem::path& file, sqlite3* target);

// Moves a file and its log out of the way as NAME.corrupt-<date>-<time>; returns the new name
// ("" when it could not be moved).
std::string setStoreFileAside(const std::filesystem::path& file);

}  // namespace kb
