/*
 * Keeps the best score of each player on each board in SQLite, beside a small key and value table
 * for the account. Both ways of opening close what was open, then prepare() creates the tables and
 * compiles the three statements that report(), top() and boards() reuse. With no database open,
 * the reading and writing methods return false or an empty result.
 */
#include "platform/social/ScoreStore.h"

#include <sqlite3.h>

#include "platform/store/StoreFile.h"

namespace kb {
namespace {
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores ("
    " board TEXT NOT NULL,"
    " player TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " reported_at INTEGER NOT NULL,"
    " PRIMARY KEY (board, player));"
    "CREATE TABLE IF NOT EXISTS account (key TEXT PRIMARY KEY, value TEXT NOT NULL)";

// The row changes only for a higher score: with 500 stored, 400 or another 500 leaves score and
// time alone, while 600 replaces both. The conflict target relies on the table's primary key.
constexpr const char* kReport =
    "INSERT INTO scores (board, player, score, reported_at) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT (board, player) DO UPDATE SET score = excluded.score, reported_at = excluded.reported_at"
    " WHERE excluded.score > scores.score";
// Equal scores go to the earlier report, then by name, so the order is the same on each read.
constexpr const char* kTop =
    "SELECT player, score, reported_at FROM scores WHERE board = ?1"
    " ORDER BY score DESC, reported_at ASC, player ASC LIMIT ?2";
constexpr const char* kBoards = "SELECT DISTINCT board FROM scores ORDER BY board";

std::string columnText(sqlite3_stmt* s, int i) {
  const unsigned char* t = sqlite3_column_text(s, i);
  return t ? reinterpret_cast<const char*>(t) : "";
}
}  // namespace

ScoreStore::~ScoreStore() { close(); }

void ScoreStore::close() {
  // Statements go before the connection, since sqlite3_close refuses while any remain. Finalizing
  // null does nothing, so this also clears up after a half-finished prepare().
  sqlite3_finalize(report_);
  sqlite3_finalize(top_);
  sqlite3_finalize(boards_);
  report_ = top_ = boards_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  file_.clear();
}

const StoreSchema& ScoreStore::schema() {
  static const StoreSchema s{"scores", kSchema,
                             {{"board", 1}, {"player", 2}, {"score", 0}, {"reported_at", 0}}};
  return s;
}

bool ScoreStore::openFile(const std::string& path, std::string* error, std::vector<std::string>* notices) {
  close();
  StoreOpen opened = openStoreFile(path, schema(), "leaderboard scores");
  if (notices) *notices = opened.notices;
  db_ = opened.db;
  if (!db_ || !prepare(error)) {
    // The message has to be read before close(), which clears db_. It is filled in here when
    // prepare() failed without writing one, as it does when a statement does not compile.
    if (error && error->empty()) *error = db_ ? sqlite3_errmsg(db_) : opened.problem;
    close();
    return false;
  }
  file_ = path;
  return true;
}

bool ScoreStore::openMemory() {
  close();
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
      !prepare(nullptr)) {
    // SQLite can hand back a connection even when opening fails, and it still has to be closed.
    close();
    return false;
  }
  return true;
}

bool ScoreStore::prepare(std::string* error) {
  char* message = nullptr;
  if (sqlite3_exec(db_, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
    if (error) *error = message ? message : "cannot create the scores table";
    // SQLite allocated the message, so it is freed here after its text has been copied.
    sqlite3_free(message);
    return false;
  }
  return sqlite3_prepare_v2(db_, kReport, -1, &report_, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db_, kTop, -1, &top_, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(db_, kBoards, -1, &boards_, nullptr) == SQLITE_OK;
}

// Returns whether the statement ran, not whether the score was a new best: a lower score also
// gives true.
bool ScoreStore::report(const std::string& board, const std::string& player, std::int64_t score,
                        std::int64_t when) {
  if (!db_) return false;
  sqlite3_reset(report_);
  sqlite3_bind_text(report_, 1, board.c_str(), static_cast<int>(board.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(report_, 2, player.c_str(), static_cast<int>(player.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int64(report_, 3, score);
  sqlite3_bind_int64(report_, 4, when);
  const bool ok = sqlite3_step(report_) == SQLITE_DONE;
  // The reset ends the statement, so it does not stay open between calls and can be bound again.
  sqlite3_reset(report_);
  sqlite3_clear_bindings(report_);
  return ok;
}

std::vector<ScoreEntry> ScoreStore::top(const std::string& board, int count) {
  std::vector<ScoreEntry> out;
  if (!db_) return out;
  sqlite3_reset(top_);
  sqlite3_bind_text(top_, 1, board.c_str(), static_cast<int>(board.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(top_, 2, count);
  // Any result other than a row ends the loop, so an error partway returns the rows read so far.
  while (sqlite3_step(top_) == SQLITE_ROW)
    out.push_back(ScoreEntry{columnText(top_, 0), sqlite3_column_int64(top_, 1), sqlite3_column_int64(top_, 2)});
  sqlite3_reset(top_);
  sqlite3_clear_bindings(top_);
  return out;
}

std::vector<std::string> ScoreStore::boards() {
  std::vector<std::string> out;
  if (!db_) return out;
  sqlite3_reset(boards_);
  while (sqlite3_step(boards_) == SQLITE_ROW) out.push_back(columnText(boards_, 0));
  sqlite3_reset(boards_);
  return out;
}

// An unknown key gives an empty string, the same as a stored empty value.
std::string ScoreStore::remembered(const std::string& key) {
  std::string value;
  sqlite3_stmt* s = nullptr;
  if (db_ && sqlite3_prepare_v2(db_, "SELECT value FROM account WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(s, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(s) == SQLITE_ROW) value = columnText(s, 0);
  }
  sqlite3_finalize(s);
  return value;
}

bool ScoreStore::remember(const std::string& key, const std::string& value) {
  sqlite3_stmt* s = nullptr;
  bool ok = db_ && sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO account (key, value) VALUES (?1, ?2)", -1, &s,
                                      nullptr) == SQLITE_OK;
  if (ok) {
    sqlite3_bind_text(s, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    ok = sqlite3_step(s) == SQLITE_DONE;
  }
  // This runs on failure too; s is still null if nothing was compiled.
  sqlite3_finalize(s);
  return ok;
}

}  // namespace kb
