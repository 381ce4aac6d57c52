#pragma once
// One SQLite connection holding the progress table, with its statements prepared once and kept.
// It knows nothing of fallbacks: ProgressStore decides what to do when opening or writing fails.
#include <memory>
#include <string>
#include <vector>

#include "platform/store/ProgressStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kb {

class StoreDatabase {
 public:
  enum class Failure {
    None,
    Corrupt,     // not a database, damaged, or a table of another shape: set the file aside
    Unwritable,  // cannot create, lock or write the file or its directory
  };

  struct Opened {
    std::unique_ptr<StoreDatabase> db;
    Failure failure = Failure::None;
    std::string error;
  };

  // A file in WAL mode with synchronous=NORMAL: a committed row survives the process being killed.
  static Opened openFile(const std::string& path);
  // A private in-memory database; `seedFrom` (if not empty) is copied in read-only, best effort.
  static Opened openMemory(const std::string& seedFrom = "");

  ~StoreDatabase();
  StoreDatabase(const StoreDatabase&) = delete;
  StoreDatabase& operator=(const StoreDatabase&) = delete;

  // Reads return false on an SQLite error (lastError() says which); `found` tells absent keys.
  bool find(const std::string& key, ProgressStore::Entry& entry, bool& found);
  bool put(const ProgressStore::Entry& entry);
  bool remove(const std::string& key);
  bool removeAll();
  bool list(std::vector<ProgressStore::Entry>& out);

  const std::string& lastError() const { return lastError_; }

 private:
  StoreDatabase() = default;
  bool setUp(bool wal, Opened& result);
  bool fail(const char* what);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* find_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* removeAll_ = nullptr;
  sqlite3_stmt* list_ = nullptr;
  std::string lastError_;
};

}  // namespace kb
