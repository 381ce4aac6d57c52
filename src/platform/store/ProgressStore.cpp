#include "platform/store/ProgressStore.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/store/StoreDatabase.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

struct State {
  std::unique_ptr<StoreDatabase> db;
  std::string file;  // empty while the store lives in memory
  bool explicitlyOpened = false;
  bool warnedWrite = false;
  bool warnedRead = false;
};

State& state() {
  static State s;
  return s;
}

// The player reads these, so they go to stderr as well as to the development log.
void warn(const std::string& message) {
  std::fprintf(stderr, "kickbout: %s\n", message.c_str());
  Log::write("progress store: " + message);
}

void useMemory(const std::string& seedFrom = "") {
  auto& s = state();
  s.db = StoreDatabase::openMemory(seedFrom).db;
  s.file.clear();
}

// Game code may read or write before anything opened a store (tests, tools): it gets a private
// in-memory one without a word.
StoreDatabase& db() {
  auto& s = state();
  if (!s.db) useMemory();
  return *s.db;
}

std::string timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Moves a damaged file (and its write-ahead log, which belongs with it) out of the way.
// Returns the new name, or empty if it could not be moved.
std::string setAside(const fs::path& file) {
  const std::string base = file.string() + ".corrupt-" + timestamp();
  std::string target = base;
  std::error_code ec;
  for (int n = 2; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
  fs::rename(file, target, ec);
  if (ec) return "";
  fs::rename(file.string() + "-wal", target + "-wal", ec);
  fs::remove(file.string() + "-shm", ec);
  return target;
}

bool writable(const fs::path& path) { return ::access(path.c_str(), W_OK) == 0; }

void fallBackToMemory(const fs::path& file, const std::string& why, bool seed) {
  warn("cannot write the progress store " + file.string() + " (" + why +
       "); playing on with a store in memory: progress will NOT be saved.");
  useMemory(seed ? file.string() : "");
}

void writeFailed() {
  auto& s = state();
  if (s.warnedWrite) return;
  s.warnedWrite = true;
  warn("could not save progress to " + (s.file.empty() ? std::string("memory") : s.file) + " (" +
       s.db->lastError() + "); the values saved before are kept. Further write errors are not reported.");
}

void readFailed() {
  auto& s = state();
  if (s.warnedRead) return;
  s.warnedRead = true;
  warn("could not read the progress store (" + s.db->lastError() + "); absent values are assumed.");
}

std::string nonEmptyEnv(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

void ProgressStore::open(const fs::path& file) {
  close();
  auto& s = state();
  s.explicitlyOpened = true;
  std::error_code ec;
  const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  fs::create_directories(dir, ec);
  if (ec) return fallBackToMemory(file, "cannot create " + dir.string() + ": " + ec.message(), false);

  const bool exists = fs::exists(file, ec);
  const bool readable = !exists || ::access(file.c_str(), R_OK) == 0;
  if (!writable(dir) || (exists && readable && !writable(file))) {
    return fallBackToMemory(file, "the file or its folder is read-only", exists && readable);
  }
  std::string why = "it cannot be read";
  if (readable) {
    StoreDatabase::Opened opened = StoreDatabase::openFile(file.string());
    if (opened.db) {
      s.db = std::move(opened.db);
      s.file = file.string();
      return;
    }
    if (opened.failure != StoreDatabase::Failure::Corrupt) return fallBackToMemory(file, opened.error, false);
    why = opened.error;
  }
  const std::string moved = setAside(file);
  if (moved.empty()) return fallBackToMemory(file, "it is damaged and could not be moved aside", false);
  warn("the progress store " + file.string() + " could not be read (" + why + "); it was moved to " + moved +
       " and a new, empty store was started.");
  StoreDatabase::Opened fresh = StoreDatabase::openFile(file.string());
  if (!fresh.db) return fallBackToMemory(file, fresh.error, false);
  s.db = std::move(fresh.db);
  s.file = file.string();
}

void ProgressStore::openInMemory() {
  close();
  state().explicitlyOpened = true;
  useMemory();
}

void ProgressStore::close() {
  auto& s = state();
  s.db.reset();
  s.file.clear();
  s.explicitlyOpened = false;
  s.warnedWrite = false;
  s.warnedRead = false;
}

bool ProgressStore::isOpen() { return state().explicitlyOpened; }

fs::path ProgressStore::defaultDirectory() {
  // The base directory standard says a relative XDG path is to be ignored.
  const std::string xdg = nonEmptyEnv("XDG_DATA_HOME");
  if (!xdg.empty() && fs::path(xdg).is_absolute()) return fs::path(xdg) / "kickbout";
  std::string home = nonEmptyEnv("HOME");
  if (home.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
  }
  std::error_code ec;
  const fs::path base = home.empty() ? fs::current_path(ec) : fs::path(home);
  return base / ".local" / "share" / "kickbout";
}

void ProgressStore::setInt(const std::string& key, std::int32_t value) {
  Entry entry{key, true, value, {}};
  if (!db().put(entry)) writeFailed();
}

std::int32_t ProgressStore::getInt(const std::string& key, std::int32_t defaultValue) {
  Entry entry;
  bool found = false;
  if (!db().find(key, entry, found)) readFailed();
  if (!found) return defaultValue;
  return entry.isInt ? entry.intValue : 0;
}

void ProgressStore::setString(const std::string& key, const std::string& value) {
  Entry entry{key, false, 0, value};
  if (!db().put(entry)) writeFailed();
}

std::string ProgressStore::getString(const std::string& key, const std::string& defaultValue) {
  Entry entry;
  bool found = false;
  if (!db().find(key, entry, found)) readFailed();
  if (!found) return defaultValue;
  return entry.isInt ? std::string() : entry.textValue;
}

bool ProgressStore::hasKey(const std::string& key) {
  Entry entry;
  bool found = false;
  if (!db().find(key, entry, found)) readFailed();
  return found;
}

void ProgressStore::deleteKey(const std::string& key) {
  if (!db().remove(key)) writeFailed();
}

void ProgressStore::deleteAll() {
  if (!db().removeAll()) writeFailed();
}

void ProgressStore::save() {}

std::vector<ProgressStore::Entry> ProgressStore::all() {
  std::vector<Entry> entries;
  if (!db().list(entries)) readFailed();
  return entries;
}

}  // namespace kb
