#pragma once
// One SQLite connection holding the progress table, with its statements prepared once and kept.
// It knows nothing of fallbacks: ProgressStore decides what to do when opening or writing fails.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/ProgressStore.h"
#include "platform/store/StoreFile.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kb {

// A change not yet on disk: a value, or a delete (no entry). With `keep`, an integer is written
// unless the key holds that number when the change lands.
struct StoreChange {
  std::optional<ProgressStore::Entry> entry;
  std::optional<std::int32_t> keep;
};

class StoreDatabase {
 public:
  // The progress table's shape, checked on every open.
  static const StoreSchema& schema();

  // The file through openStoreFile (StoreOpen says what went wrong when it returns null).
  static std::unique_ptr<StoreDatabase> openFile(const std::filesystem::path& path, StoreOpen& report);
  // A private in-memory database; `seedFrom` (if not empty) is copied in read-only, best effort.
  static std::unique_ptr<StoreDatabase> openMemory(const std::filesystem::path& seedFrom = {});

  ~StoreDatabase();
  StoreDatabase(const StoreDatabase&) = delete;
  StoreDatabase& operator=(const StoreDatabase&) = delete;

  // Reads return false on an SQLite error (lastError() says which); `found` tells absent keys.
  bool find(const std::string& key, ProgressStore::Entry& entry, bool& found);
  bool list(std::vector<ProgressStore::Entry>& out);
  // Writes the changes (after deleting everything first, with `clearAll`) in one transaction:
  // all of them land or none does.
  bool apply(bool clearAll, const std::map<std::string, StoreChange>& changes);

  const std::string& lastError() const { return lastError_; }

 private:
  explicit StoreDatabase(sqlite3* db) : db_(db) {}
  bool prepare();
  bool fail(const char* what);
  bool write(const std::string& key, const StoreChange& change);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* find_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* keep_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* removeAll_ = nullptr;
  sqlite3_stmt* list_ = nullptr;
  std::string lastError_;
};

}  // namespace kb
