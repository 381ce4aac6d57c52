#include "platform/store/StoreDatabase.h"

#include <sqlite3.h>

namespace kb {
namespace {

// The one table. `kind` says which value column holds the value, so a text that looks like a
// number never turns into an integer and back.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS progress ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'text')),"
    " int_value INTEGER,"
    " text_value TEXT)";

StoreDatabase::Failure classify(int code) {
  const int primary = code & 0xff;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return StoreDatabase::Failure::Corrupt;
  return StoreDatabase::Failure::Unwritable;
}

std::string describe(sqlite3* db, int code) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  return text + " (code " + std::to_string(code) + ")";
}

// Runs one statement that may return rows; the first column of the first row goes to `first`.
int execute(sqlite3* db, const char* sql, std::string* first = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool gotFirst = false;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (first && !gotFirst) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      *first = text ? reinterpret_cast<const char*>(text) : "";
      gotFirst = true;
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string uriPath(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool copyInto(sqlite3* target, const std::string& name, int flags) {
  sqlite3* source = nullptr;
  bool done = false;
  if (sqlite3_open_v2(name.c_str(), &source, flags, nullptr) == SQLITE_OK) {
    if (sqlite3_backup* copy = sqlite3_backup_init(target, "main", source, "main")) {
      done = sqlite3_backup_step(copy, -1) == SQLITE_DONE;
      done = sqlite3_backup_finish(copy) == SQLITE_OK && done;
    }
  }
  sqlite3_close(source);
  return done;
}

}  // namespace

StoreDatabase::Opened StoreDatabase::openFile(const std::string& path) {
  Opened result;
  std::unique_ptr<StoreDatabase> store(new StoreDatabase);
  const int rc = sqlite3_open_v2(path.c_str(), &store->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    result.failure = classify(rc);
    result.error = describe(store->db_, rc);
    return result;
  }
  if (store->setUp(true, result)) result.db = std::move(store);
  return result;
}

StoreDatabase::Opened StoreDatabase::openMemory(const std::string& seedFrom) {
  Opened result;
  std::unique_ptr<StoreDatabase> store(new StoreDatabase);
  int rc = sqlite3_open_v2(":memory:", &store->db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    result.failure = Failure::Unwritable;
    result.error = describe(store->db_, rc);
    return result;
  }
  if (!seedFrom.empty()) {
    // Copy what the unwritable file holds, so the player still sees their progress this session.
    // Reading a WAL file needs its index file; where that cannot be made, read the file as is.
    if (!copyInto(store->db_, seedFrom, SQLITE_OPEN_READONLY)) {
      copyInto(store->db_, "file:" + uriPath(seedFrom) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    }
  }
  Opened attempt;
  if (store->setUp(false, attempt)) {
    result.db = std::move(store);
    return result;
  }
  if (seedFrom.empty()) return attempt;
  return openMemory();  // the copy was not usable: start empty
}

bool StoreDatabase::setUp(bool wal, Opened& result) {
  sqlite3_extended_result_codes(db_, 1);
  // Another copy of the game holding the write lock for a moment should not lose a write.
  sqlite3_busy_timeout(db_, 2000);
  auto failWith = [&](int rc, Failure failure) {
    result.failure = failure;
    result.error = describe(db_, rc);
    return false;
  };
  int rc = SQLITE_OK;
  if (wal) {
    std::string mode;
    rc = execute(db_, "PRAGMA journal_mode=WAL", &mode);
    if (rc != SQLITE_OK) return failWith(rc, classify(rc));
    if (mode != "wal") {
      result.failure = Failure::Unwritable;
      result.error = "the journal could not be switched to WAL (got '" + mode + "')";
      return false;
    }
    rc = execute(db_, "PRAGMA synchronous=NORMAL");
    if (rc != SQLITE_OK) return failWith(rc, classify(rc));
    std::string check;
    rc = execute(db_, "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return failWith(rc, classify(rc));
    if (check != "ok") {
      result.failure = Failure::Corrupt;
      result.error = "integrity check failed: " + check;
      return false;
    }
  }
  rc = execute(db_, kSchema);
  if (rc != SQLITE_OK) return failWith(rc, classify(rc));
  if (sqlite3_db_readonly(db_, "main") == 1) {
    result.failure = Failure::Unwritable;
    result.error = "the file is read-only";
    return false;
  }
  struct Statement {
    sqlite3_stmt** slot;
    const char* sql;
  };
  const Statement statements[] = {
      {&find_, "SELECT kind, int_value, text_value FROM progress WHERE key = ?1"},
      {&put_, "INSERT OR REPLACE INTO progress (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4)"},
      {&remove_, "DELETE FROM progress WHERE key = ?1"},
      {&removeAll_, "DELETE FROM progress"},
      {&list_, "SELECT key, kind, int_value, text_value FROM progress ORDER BY key"},
  };
  for (const Statement& s : statements) {
    rc = sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr);
    // A "progress" table of another shape is someone else's file: treat it like a damaged one.
    if (rc != SQLITE_OK) return failWith(rc, (rc & 0xff) == SQLITE_ERROR ? Failure::Corrupt : classify(rc));
  }
  return true;
}

StoreDatabase::~StoreDatabase() {
  for (sqlite3_stmt* s : {find_, put_, remove_, removeAll_, list_}) sqlite3_finalize(s);
  sqlite3_close(db_);
}

bool StoreDatabase::fail(const char* what) {
  lastError_ = std::string(what) + ": " + describe(db_, sqlite3_extended_errcode(db_));
  return false;
}

namespace {

void bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

ProgressStore::Entry readEntry(sqlite3_stmt* stmt, int first) {
  ProgressStore::Entry entry;
  const unsigned char* kind = sqlite3_column_text(stmt, first);
  entry.isInt = !(kind && std::string(reinterpret_cast<const char*>(kind)) == "text");
  if (entry.isInt) {
    entry.intValue = static_cast<std::int32_t>(sqlite3_column_int64(stmt, first + 1));
  } else {
    const unsigned char* text = sqlite3_column_text(stmt, first + 2);
    const int size = sqlite3_column_bytes(stmt, first + 2);
    if (text) entry.textValue.assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
  }
  return entry;
}

// Resets and unbinds on every path out, so a failed step never leaves a statement half-run.
struct Reset {
  sqlite3_stmt* stmt;
  ~Reset() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

}  // namespace

bool StoreDatabase::find(const std::string& key, ProgressStore::Entry& entry, bool& found) {
  Reset reset{find_};
  bindText(find_, 1, key);
  const int rc = sqlite3_step(find_);
  found = rc == SQLITE_ROW;
  if (found) {
    entry = readEntry(find_, 0);
    entry.key = key;
    return true;
  }
  return rc == SQLITE_DONE || fail("read");
}

bool StoreDatabase::put(const ProgressStore::Entry& entry) {
  Reset reset{put_};
  bindText(put_, 1, entry.key);
  bindText(put_, 2, entry.isInt ? "int" : "text");
  if (entry.isInt) {
    sqlite3_bind_int(put_, 3, entry.intValue);
    sqlite3_bind_null(put_, 4);
  } else {
    sqlite3_bind_null(put_, 3);
    bindText(put_, 4, entry.textValue);
  }
  return sqlite3_step(put_) == SQLITE_DONE || fail("write");
}

bool StoreDatabase::remove(const std::string& key) {
  Reset reset{remove_};
  bindText(remove_, 1, key);
  return sqlite3_step(remove_) == SQLITE_DONE || fail("delete");
}

bool StoreDatabase::removeAll() {
  Reset reset{removeAll_};
  return sqlite3_step(removeAll_) == SQLITE_DONE || fail("delete all");
}

bool StoreDatabase::list(std::vector<ProgressStore::Entry>& out) {
  Reset reset{list_};
  out.clear();
  int rc;
  while ((rc = sqlite3_step(list_)) == SQLITE_ROW) {
    ProgressStore::Entry entry = readEntry(list_, 1);
    const unsigned char* key = sqlite3_column_text(list_, 0);
    if (key) entry.key.assign(reinterpret_cast<const char*>(key), static_cast<std::size_t>(sqlite3_column_bytes(list_, 0)));
    out.push_back(std::move(entry));
  }
  return rc == SQLITE_DONE || fail("list");
}

}  // namespace kb
