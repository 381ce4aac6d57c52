/*
 * Runs the progress table of one SQLite connection through statements prepared when it is opened.
 * A store is handed out only after prepare() succeeds, so the other methods can use the statements
 * without checking them. Changes go through apply(), which wraps a batch in one transaction and
 * calls write() per key; find() and list() turn rows into entries with readEntry(). Failures pass
 * through fail(), which keeps the message for lastError().
 */
#include "platform/store/StoreDatabase.h"

#include <sqlite3.h>

namespace kb {

const StoreSchema& StoreDatabase::schema() {
  // `kind` says which value column holds the value, so a text that looks like a number never
  // turns into an integer and back.
  static const StoreSchema s{"progress",
                             "CREATE TABLE IF NOT EXISTS progress ("
                             " key TEXT PRIMARY KEY NOT NULL,"
                             " kind TEXT NOT NULL CHECK (kind IN ('int', 'text')),"
                             " int_value INTEGER,"
                             " text_value TEXT)",
                             {{"key", 1}, {"kind", 0}, {"int_value", 0}, {"text_value", 0}}};
  return s;
}

std::unique_ptr<StoreDatabase> StoreDatabase::openFile(const std::filesystem::path& path, StoreOpen& report) {
  report = openStoreFile(path, schema(), "progress store");
  if (!report.db) return nullptr;
  std::unique_ptr<StoreDatabase> store(new StoreDatabase(report.db));
  // The store owns the connection from here and closes it in its destructor, also when prepare()
  // fails below, so the report must not keep the handle.
  report.db = nullptr;
  if (!store->prepare()) {
    report.problem = store->lastError();
    return nullptr;
  }
  return store;
}

std::unique_ptr<StoreDatabase> StoreDatabase::openMemory(const std::filesystem::path& seedFrom) {
  // The first pass tries a copy of `seedFrom`, the second an empty store. Each pass has its own
  // connection, so nothing of a rejected copy reaches the second; an empty path goes straight to
  // it.
  for (const bool seed : {true, false}) {
    if (seed && seedFrom.empty()) continue;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      // SQLite can hand back a connection even when opening fails, and it has to be closed too.
      sqlite3_close(db);
      return nullptr;
    }
    std::unique_ptr<StoreDatabase> store(new StoreDatabase(db));
    sqlite3_extended_result_codes(db, 1);
    // A copy that is not usable (another shape) gives way to an empty store.
    if (seed) copyStoreFile(seedFrom, db);
    // CREATE TABLE IF NOT EXISTS leaves a copied table as it is, so it is prepare() that rejects a
    // copy lacking the expected columns.
    if (sqlite3_exec(db, schema().create, nullptr, nullptr, nullptr) == SQLITE_OK && store->prepare()) return store;
  }
  return nullptr;
}

bool StoreDatabase::prepare() {
  struct Statement {
    sqlite3_stmt** slot;
    const char* sql;
  };
  const Statement statements[] = {
      {&find_, "SELECT kind, int_value, text_value FROM progress WHERE key = ?1"},
      {&put_, "INSERT OR REPLACE INTO progress (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4)"},
      // Decided inside the write, so a value another copy of the game wrote meanwhile counts.
      {&keep_,
       "INSERT INTO progress (key, kind, int_value, text_value) VALUES (?1, 'int', ?3, NULL)"
       " ON CONFLICT (key) DO UPDATE SET kind = 'int', int_value = excluded.int_value, text_value = NULL"
       " WHERE NOT (kind = 'int' AND int_value = ?5)"},
      {&remove_, "DELETE FROM progress WHERE key = ?1"},
      {&removeAll_, "DELETE FROM progress"},
      {&list_, "SELECT key, kind, int_value, text_value FROM progress ORDER BY key"},
  };
  for (const Statement& s : statements)
    if (sqlite3_prepare_v3(db_, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr) != SQLITE_OK) return fail("prepare");
  return true;
}

StoreDatabase::~StoreDatabase() {
  // Statements go first: sqlite3_close() refuses to close a connection that still has unfinalized
  // ones.
  for (sqlite3_stmt* s : {find_, put_, keep_, remove_, removeAll_, list_}) sqlite3_finalize(s);
  sqlite3_close(db_);
}

// Must be called right after the failing call, because SQLite reports the error of the
// connection's most recent one. Returns false so that callers can write `ok || fail(...)`.
bool StoreDatabase::fail(const char* what) {
  const int code = sqlite3_extended_errcode(db_);
  lastError_ = std::string(what) + ": " + sqlite3_errmsg(db_) + " (code " + std::to_string(code) + ")";
  return false;
}

namespace {

void bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite take its own copy, so `text` need not outlive the call.
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

ProgressStore::Entry readEntry(sqlite3_stmt* stmt, int first) {
  ProgressStore::Entry entry;
  const unsigned char* kind = sqlite3_column_text(stmt, first);
  // Anything but "text", a null included, is read as an integer.
  entry.isInt = !(kind && std::string(reinterpret_cast<const char*>(kind)) == "text");
  if (entry.isInt) {
    // Only 32-bit values are written; a larger number put there by hand reads as 0, never wrapped.
    const sqlite3_int64 v = sqlite3_column_int64(stmt, first + 1);
    // For example, 2147483648 is one past the limit and gives 0.
    entry.intValue = v >= INT32_MIN && v <= INT32_MAX ? static_cast<std::int32_t>(v) : 0;
  } else {
    const unsigned char* text = sqlite3_column_text(stmt, first + 2);
    // Asked after sqlite3_column_text(), so it is the byte length of that UTF-8 text. The copy is
    // made here because the pointer is good only until the statement is stepped or reset.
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
  // An absent key is a success with `found` false and `entry` untouched; false is returned only
  // for a failed read.
  return rc == SQLITE_DONE || fail("read");
}

bool StoreDatabase::write(const std::string& key, const StoreChange& change) {
  // A change without an entry is a deletion. Deleting an absent key also ends in SQLITE_DONE, so
  // it succeeds.
  if (!change.entry) {
    Reset reset{remove_};
    bindText(remove_, 1, key);
    return sqlite3_step(remove_) == SQLITE_DONE || fail("delete");
  }
  const ProgressStore::Entry& e = *change.entry;
  // With `keep` set to 1 and a new value of 0, a row holding the integer 1 stays, while a row
  // holding 2 or a text becomes 0. Both outcomes return true.
  const bool keep = change.keep && e.isInt;
  sqlite3_stmt* stmt = keep ? keep_ : put_;
  Reset reset{stmt};
  bindText(stmt, 1, key);
  if (keep) {
    // keep_ uses only ?1, ?3 and ?5; its kind and empty text column are written in the SQL.
    sqlite3_bind_int(stmt, 3, e.intValue);
    sqlite3_bind_int(stmt, 5, *change.keep);
  } else if (e.isInt) {
    bindText(stmt, 2, "int");
    sqlite3_bind_int(stmt, 3, e.intValue);
    sqlite3_bind_null(stmt, 4);
  } else {
    bindText(stmt, 2, "text");
    sqlite3_bind_null(stmt, 3);
    bindText(stmt, 4, e.textValue);
  }
  return sqlite3_step(stmt) == SQLITE_DONE || fail("write");
}

bool StoreDatabase::apply(bool clearAll, const std::map<std::string, StoreChange>& changes) {
  // IMMEDIATE takes the write lock at once, so a competing writer is met here, before any change
  // has been made.
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("write");
  bool ok = true;
  // Clearing comes before the changes; the other way round it would delete the values just
  // written.
  if (clearAll) {
    Reset reset{removeAll_};
    ok = sqlite3_step(removeAll_) == SQLITE_DONE || fail("delete all");
  }
  // Stops at the first failure. The batch lands whole or not at all, which lets ProgressStore keep
  // its pending changes and send them again.
  for (auto it = changes.begin(); ok && it != changes.end(); ++it) ok = write(it->first, it->second);
  if (ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) ok = fail("write");
  // A failed commit may leave the transaction open; nothing of it may stay.
  if (!ok && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  return ok;
}

bool StoreDatabase::list(std::vector<ProgressStore::Entry>& out) {
  Reset reset{list_};
  out.clear();
  int rc;
  while ((rc = sqlite3_step(list_)) == SQLITE_ROW) {
    // Column 0 is the key here, so the kind and value columns start at 1, unlike in find().
    ProgressStore::Entry entry = readEntry(list_, 1);
    const unsigned char* key = sqlite3_column_text(list_, 0);
    if (key) entry.key.assign(reinterpret_cast<const char*>(key), static_cast<std::size_t>(sqlite3_column_bytes(list_, 0)));
    out.push_back(std::move(entry));
  }
  // The loop also ends on an error; `out` then holds just the rows read before it.
  return rc == SQLITE_DONE || fail("list");
}

}  // namespace kb
