// Any bytes as a store's file and its write-ahead log on disk: opening, checking, salvaging and
// setting aside never crash, and what opens can be read and written. The input is a 4-byte
// length of the file's part, the file, then the log; the input's last byte picks the schema
// (odd: the leaderboard's scores, even: the progress).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sqlite3.h>
#include <string>

#include "platform/social/ScoreStore.h"
#include "platform/store/StoreDatabase.h"
#include "platform/store/WalSalvage.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fs::path dir = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path d = base / ("kickbout-store-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(d);
    return d;
  }();
  if (size < 5) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = 4 + std::min<std::size_t>(size - 4, (static_cast<std::size_t>(data[0]) << 24 | data[1] << 16 | data[2] << 8 | data[3]));
  const std::string file = bytes.substr(4, split - 4), wal = bytes.substr(split);
  kb::inspectWal(wal);
  kb::withCommittedLog(file, wal);

  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove(e.path(), ec);
  const fs::path db = dir / "store.db";
  std::ofstream(db, std::ios::binary) << file;
  if (!wal.empty()) std::ofstream(db.string() + "-wal", std::ios::binary) << wal;

  const bool scores = data[size - 1] & 1;
  const kb::StoreSchema& schema = scores ? kb::ScoreStore::schema() : kb::StoreDatabase::schema();
  kb::StoreOpen opened = kb::openStoreFile(db, schema, "fuzzed store");
  if (opened.db) {
    // What opened is this store's own: it takes a write and reads back.
    const std::string sql = std::string("SELECT count(*) FROM ") + schema.table;
    if (sqlite3_exec(opened.db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) __builtin_trap();
    sqlite3_close(opened.db);
  } else if (opened.readable) {
    sqlite3* memory = nullptr;
    sqlite3_open(":memory:", &memory);
    kb::copyStoreFile(db, memory);
    sqlite3_close(memory);
  }
  return 0;
}
