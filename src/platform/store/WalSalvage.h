#pragma once
// Reading a store's write-ahead log by hand, for when it is damaged. SQLite replays a log only up
// to its first bad frame and quietly drops everything after it, so a few damaged bytes early in
// the log would throw away every later save. This finds that case and reads the table rows
// that the intact later frames still hold, so they can be written back.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace kb {

// One column value of a row: NULL, an integer, a real, a text (or blob) as bytes.
using WalValue = std::variant<std::monostate, std::int64_t, double, std::string>;
using WalRow = std::vector<WalValue>;

struct WalReport {
  bool damaged = false;      // frames of the current log lie past one that does not check out
  std::size_t frames = 0;    // frames in the file
  std::size_t validFrames = 0;  // frames SQLite will replay (up to the last good commit)
  std::vector<WalRow> rows;  // rows of table leaf pages in the frames SQLite will drop, newest last
};

// `wal` is the whole log file. Only the frames that SQLite itself drops are read for rows.
WalReport inspectWal(const std::string& wal);

// The database as SQLite would read it: `file` with the log's committed frames laid over it (in
// the rollback format, for loading into memory). For reading where no index file can be made.
std::string withCommittedLog(const std::string& file, const std::string& wal);

}  // namespace kb
