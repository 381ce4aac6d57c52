#include "platform/store/StoreFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

#include "platform/store/WalSalvage.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

enum class Verdict { Good, Busy, Damaged, Unwritable };

struct Attempt {
  Verdict verdict = Verdict::Good;
  std::string why;
};

Attempt failed(sqlite3* db, int rc) {
  const int primary = rc & 0xff;
  Attempt a;
  a.why = std::string(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + " (code " + std::to_string(rc) + ")";
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) a.verdict = Verdict::Busy;
  else if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) a.verdict = Verdict::Damaged;
  else a.verdict = Verdict::Unwritable;
  return a;
}

// Runs one statement; the first column of each row goes to `rows`.
int execute(sqlite3* db, const std::string& sql, std::vector<std::string>* rows = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!rows) continue;
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    rows->push_back(text ? reinterpret_cast<const char*>(text) : "");
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The store's table as it stands: right, absent (`absent`: a new file), or of another shape.
Attempt checkSchema(sqlite3* db, const StoreSchema& schema, bool& absent) {
  std::vector<std::string> tables;
  int rc = execute(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", &tables);
  if (rc != SQLITE_OK) return failed(db, rc);
  absent = std::find(tables.begin(), tables.end(), schema.table) == tables.end();
  if (absent) {
    if (!tables.empty()) return {Verdict::Damaged, "it holds other tables (" + tables.front() + ") and no " + schema.table};
    return {};
  }
  sqlite3_stmt* info = nullptr;
  rc = sqlite3_prepare_v2(db, (std::string("PRAGMA table_info(") + schema.table + ")").c_str(), -1, &info, nullptr);
  if (rc != SQLITE_OK) return failed(db, rc);
  std::vector<std::pair<std::string, int>> columns;
  while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(info, 1);
    columns.emplace_back(name ? reinterpret_cast<const char*>(name) : "", sqlite3_column_int(info, 5));
  }
  sqlite3_finalize(info);
  if (rc != SQLITE_DONE) return failed(db, rc);
  if (columns != schema.columns) return {Verdict::Damaged, std::string("its ") + schema.table + " table is of another shape"};
  return {};
}

// Checks the file before it changes a byte of it, then switches it to the log and makes the table.
Attempt setUp(sqlite3* db, const StoreSchema& schema) {
  sqlite3_extended_result_codes(db, 1);
  // Another copy of the game may hold the write lock for a moment.
  sqlite3_busy_timeout(db, 5000);
  std::vector<std::string> check;
  int rc = execute(db, "PRAGMA quick_check", &check);
  if (rc != SQLITE_OK) return failed(db, rc);
  if (check.empty() || check[0] != "ok") return {Verdict::Damaged, "integrity check failed: " + (check.empty() ? "" : check[0])};
  bool absent = false;
  Attempt schemaCheck = checkSchema(db, schema, absent);
  if (schemaCheck.verdict != Verdict::Good) return schemaCheck;
  if (sqlite3_db_readonly(db, "main") == 1) return {Verdict::Unwritable, "the file is read-only"};
  std::vector<std::string> mode;
  if ((rc = execute(db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return failed(db, rc);
  if (mode.empty() || mode[0] != "wal") return {Verdict::Unwritable, "the log could not be switched on"};
  if ((rc = execute(db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return failed(db, rc);
  if (absent && (rc = execute(db, schema.create)) != SQLITE_OK) return failed(db, rc);
  return {};
}

// Opens and checks the file, waiting out another copy of the game that is opening it too.
Attempt openChecked(const fs::path& file, const StoreSchema& schema, sqlite3*& db) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // A file found wanting is closed as it was found: its log is not folded into it on the way out.
    if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Attempt a = rc == SQLITE_OK ? setUp(db, schema) : failed(db, rc);
    if (a.verdict == Verdict::Good) {
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
      return a;
    }
    sqlite3_close(db);
    db = nullptr;
    if (a.verdict != Verdict::Busy || std::chrono::steady_clock::now() > giveUp) return a;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

std::string freeAsideName(const fs::path& file) {
  const std::string base = file.string() + ".corrupt-" + timestamp();
  std::string target = base;
  std::error_code ec;
  for (int n = 2; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) target = base + "-" + std::to_string(n);
  return target;
}

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The log is damaged: keep a copy of the file and its log, and take the rows SQLite would drop.
std::vector<WalRow> salvageLog(const fs::path& file, const std::string& what, std::vector<std::string>& notices,
                               bool& keepGoing) {
  keepGoing = true;
  const fs::path wal = file.string() + "-wal";
  std::error_code ec;
  if (!fs::exists(wal, ec)) return {};
  // Read twice: another copy of the game appending meanwhile would make a torn reading look damaged.
  const std::string bytes = readAll(wal);
  WalReport report = inspectWal(bytes);
  if (!report.damaged || readAll(wal) != bytes) return {};
  const std::string copy = freeAsideName(file);
  fs::copy_file(file, copy, ec);
  if (!ec) fs::copy_file(wal, copy + "-wal", ec);
  if (ec) {
    // Without a copy nothing may be changed: the log stays as it is and the file is not used.
    keepGoing = false;
    notices.push_back("the " + what + "'s log " + wal.string() + " is damaged and could not be copied aside (" +
                      ec.message() + "); it was left untouched");
    return {};
  }
  notices.push_back("the " + what + "'s log " + wal.string() + " was damaged after frame " +
                    std::to_string(report.validFrames) + " of " + std::to_string(report.frames) +
                    "; both files were copied to " + copy + " and " + copy + "-wal, and the saves after the damage were recovered where they could be");
  return std::move(report.rows);
}

// Writes the salvaged rows back over what SQLite kept; rows of another shape, or that the
// table's checks refuse, are left out. Returns how many went in.
std::size_t writeBack(sqlite3* db, const StoreSchema& schema, const std::vector<WalRow>& rows) {
  std::string sql = std::string("INSERT OR REPLACE INTO ") + schema.table + " VALUES (";
  for (std::size_t i = 0; i < schema.columns.size(); ++i) sql += i ? ", ?" : "?";
  sql += ")";
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &insert, nullptr) != SQLITE_OK) return 0;
  std::size_t written = 0;
  execute(db, "BEGIN IMMEDIATE");
  for (const WalRow& row : rows) {
    if (row.size() != schema.columns.size()) continue;
    for (std::size_t i = 0; i < row.size(); ++i) {
      const int at = static_cast<int>(i + 1);
      if (const auto* n = std::get_if<std::int64_t>(&row[i])) sqlite3_bind_int64(insert, at, *n);
      else if (const auto* d = std::get_if<double>(&row[i])) sqlite3_bind_double(insert, at, *d);
      else if (const auto* t = std::get_if<std::string>(&row[i]))
        sqlite3_bind_text(insert, at, t->data(), static_cast<int>(t->size()), SQLITE_TRANSIENT);
      else sqlite3_bind_null(insert, at);
    }
    if (sqlite3_step(insert) == SQLITE_DONE) ++written;
    sqlite3_reset(insert);
    sqlite3_clear_bindings(insert);
  }
  sqlite3_finalize(insert);
  if (execute(db, "COMMIT") != SQLITE_OK) {
    execute(db, "ROLLBACK");
    return 0;
  }
  return written;
}

bool copyInto(sqlite3* target, const std::string& name) {
  sqlite3* source = nullptr;
  bool done = false;
  if (sqlite3_open_v2(name.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    if (sqlite3_backup* copy = sqlite3_backup_init(target, "main", source, "main")) {
      done = sqlite3_backup_step(copy, -1) == SQLITE_DONE;
      done = sqlite3_backup_finish(copy) == SQLITE_OK && done;
    }
  }
  sqlite3_close(source);
  return done;
}

}  // namespace

std::string setStoreFileAside(const fs::path& file) {
  const std::string target = freeAsideName(file);
  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) return "";
  // The log belongs to the file: left behind, it would be replayed into the new one.
  if (fs::exists(file.string() + "-wal", ec)) fs::rename(file.string() + "-wal", target + "-wal", ec);
  fs::remove(file.string() + "-shm", ec);
  return target;
}

bool copyStoreFile(const fs::path& file, sqlite3* target) {
  if (copyInto(target, file.string())) return true;
  // SQLite reads a log through an index file; where that cannot be made (a full disk, a
  // read-only folder) the log is laid over the file by hand.
  const std::string image = withCommittedLog(readAll(file), readAll(file.string() + "-wal"));
  if (image.empty()) return false;
  auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
  if (!bytes) return false;
  std::copy(image.begin(), image.end(), bytes);
  return sqlite3_deserialize(target, "main", bytes, static_cast<sqlite3_int64>(image.size()),
                             static_cast<sqlite3_int64>(image.size()),
                             SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) == SQLITE_OK;
}

StoreOpen openStoreFile(const fs::path& file, const StoreSchema& schema, const std::string& what) {
  StoreOpen out;
  std::error_code ec;
  const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  fs::create_directories(dir, ec);
  if (ec) {
    out.problem = "cannot create " + dir.string() + ": " + ec.message();
    return out;
  }
  const bool exists = fs::exists(file, ec);
  // Unreadable is not damaged: the player's progress may be all there, so nothing is touched.
  if (exists && ::access(file.c_str(), R_OK) != 0) {
    out.problem = "the file cannot be read: " + std::error_code(errno, std::generic_category()).message();
    return out;
  }
  out.readable = exists;
  if (::access(dir.c_str(), W_OK) != 0 || (exists && ::access(file.c_str(), W_OK) != 0)) {
    out.problem = "the file or its folder is read-only";
    return out;
  }
  bool keepGoing = true;
  const std::vector<WalRow> salvaged = exists ? salvageLog(file, what, out.notices, keepGoing) : std::vector<WalRow>{};
  if (!keepGoing) {
    out.problem = "its log is damaged";
    return out;
  }

  Attempt a = openChecked(file, schema, out.db);
  if (a.verdict == Verdict::Damaged) {
    const std::string moved = setStoreFileAside(file);
    if (moved.empty()) {
      out.problem = "it is damaged (" + a.why + ") and could not be moved aside";
      out.readable = false;
      return out;
    }
    out.notices.push_back("the " + what + " " + file.string() + " could not be read (" + a.why + "); it was moved to " +
                          moved + " and a new, empty store was started");
    out.readable = false;
    a = openChecked(file, schema, out.db);
  }
  if (a.verdict != Verdict::Good) {
    out.problem = a.why;
    return out;
  }
  if (!salvaged.empty()) {
    const std::size_t n = writeBack(out.db, schema, salvaged);
    out.notices.push_back(std::to_string(n) + " value(s) of the " + what + " were recovered from its damaged log");
  }
  return out;
}

}  // namespace kb
