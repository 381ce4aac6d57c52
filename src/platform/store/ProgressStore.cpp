#include "platform/store/ProgressStore.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/store/StoreDatabase.h"

namespace kb {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct State {
  // The file; or, while it cannot be opened for writing, a copy of what it holds in memory.
  std::unique_ptr<StoreDatabase> db;
  fs::path file;        // where progress is saved; empty for a store in memory by choice
  bool onFile = false;  // `db` is the file
  // This session's changes that the file has not taken yet; reads see them first.
  bool clearAll = false;
  std::map<std::string, StoreChange> pending;
  std::string problem;  // why they wait
  bool explicitlyOpened = false;
  bool warnedWrite = false;
  bool warnedRead = false;
  Clock::time_point lastRetry{};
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

// Game code may read or write before anything opened a store (tests, tools): it gets a private
// in-memory one without a word.
StoreDatabase& db() {
  auto& s = state();
  if (!s.db) s.db = StoreDatabase::openMemory();
  return *s.db;
}

// Opens the file for writing; on the first try (`announce`) says so when it cannot.
bool connect(bool announce) {
  auto& s = state();
  StoreOpen report;
  std::unique_ptr<StoreDatabase> file = StoreDatabase::openFile(s.file, report);
  for (const std::string& notice : report.notices) warn(notice + ".");
  if (file) {
    s.db = std::move(file);
    s.onFile = true;
    return true;
  }
  s.problem = report.problem;
  if (announce) {
    s.db = StoreDatabase::openMemory(report.readable ? s.file : fs::path());
    s.warnedWrite = true;  // said now; said again when saving works
    warn("cannot write the progress store " + s.file.string() + " (" + report.problem +
         "); playing on with what it holds: progress will NOT be saved until it can be written.");
  }
  return false;
}

void writeFailed(const std::string& why) {
  auto& s = state();
  s.problem = why;
  if (s.warnedWrite) return;
  s.warnedWrite = true;
  warn("could not save progress to " + s.file.string() + " (" + why +
       "); it is kept for this session and saved as soon as the file takes writes again.");
}

// Writes what is pending into the file (or the memory store). True when nothing is left waiting.
bool flush() {
  auto& s = state();
  if (!s.clearAll && s.pending.empty()) return true;
  if (!s.file.empty() && !s.onFile && !connect(false)) return false;
  if (!db().apply(s.clearAll, s.pending)) {
    writeFailed(db().lastError());
    return false;
  }
  s.pending.clear();
  s.clearAll = false;
  if (s.warnedWrite) warn("progress is being saved to " + s.file.string() + " again.");
  s.warnedWrite = false;
  s.problem.clear();
  return true;
}

bool change(const std::string& key, StoreChange c) {
  auto& s = state();
  auto it = s.pending.find(key);
  if (c.keep && it != s.pending.end() && it->second.entry && !it->second.keep) {
    // Over a plain write of this session that is still waiting: decided here, as the file would.
    const ProgressStore::Entry& w = *it->second.entry;
    if (w.isInt && w.intValue == *c.keep) return flush();
    c.keep.reset();
  }
  s.pending[key] = std::move(c);
  return flush();
}

void readFailed() {
  auto& s = state();
  if (s.warnedRead) return;
  s.warnedRead = true;
  warn("could not read the progress store (" + s.db->lastError() + "); absent values are assumed.");
}

// The value as this session sees it: a waiting change first, then the store.
bool find(const std::string& key, ProgressStore::Entry& entry) {
  auto& s = state();
  bool found = false;
  auto it = s.pending.find(key);
  const bool waiting = it != s.pending.end();
  if (!s.clearAll && (!waiting || it->second.keep)) {
    if (!db().find(key, entry, found)) readFailed();
  }
  if (!waiting) return found;
  if (!it->second.entry) return false;
  const ProgressStore::Entry& w = *it->second.entry;
  if (!(it->second.keep && found && entry.isInt && entry.intValue == *it->second.keep)) entry = w;
  entry.key = key;
  return true;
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
  s.file = file;
  connect(true);
}

void ProgressStore::openInMemory() {
  close();
  state().explicitlyOpened = true;
  db();
}

void ProgressStore::close() {
  auto& s = state();
  flush();
  s.db.reset();
  s.file.clear();
  s.onFile = false;
  s.pending.clear();
  s.clearAll = false;
  s.problem.clear();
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

bool ProgressStore::setInt(const std::string& key, std::int32_t value) {
  return change(key, StoreChange{Entry{key, true, value, {}}, {}});
}

bool ProgressStore::setIntKeeping(const std::string& key, std::int32_t value, std::int32_t kept) {
  return change(key, StoreChange{Entry{key, true, value, {}}, kept});
}

std::int32_t ProgressStore::getInt(const std::string& key, std::int32_t defaultValue) {
  Entry entry;
  if (!find(key, entry)) return defaultValue;
  return entry.isInt ? entry.intValue : 0;
}

bool ProgressStore::setString(const std::string& key, const std::string& value) {
  return change(key, StoreChange{Entry{key, false, 0, value}, {}});
}

std::string ProgressStore::getString(const std::string& key, const std::string& defaultValue) {
  Entry entry;
  if (!find(key, entry)) return defaultValue;
  return entry.isInt ? std::string() : entry.textValue;
}

bool ProgressStore::hasKey(const std::string& key) {
  Entry entry;
  return find(key, entry);
}

bool ProgressStore::deleteKey(const std::string& key) { return change(key, StoreChange{}); }

bool ProgressStore::deleteAll() {
  auto& s = state();
  s.pending.clear();
  s.clearAll = true;
  return flush();
}

void ProgressStore::save() {}

ProgressStore::Status ProgressStore::status() {
  const auto& s = state();
  Status st;
  if (s.file.empty()) return st;
  st.unsaved = s.pending.size() + (s.clearAll ? 1 : 0);
  if (s.onFile && st.unsaved == 0) {
    st.kind = Status::Kind::Saved;
  } else {
    st.kind = Status::Kind::NotSaved;
    st.problem = s.problem;
  }
  return st;
}

bool ProgressStore::retry(bool now) {
  auto& s = state();
  if (status().kind != Status::Kind::NotSaved) return true;
  if (!now && Clock::now() - s.lastRetry < std::chrono::seconds(2)) return false;
  s.lastRetry = Clock::now();
  if (!s.onFile && !connect(false)) return false;
  return flush();
}

std::vector<ProgressStore::Entry> ProgressStore::all() {
  auto& s = state();
  std::vector<Entry> listed;
  if (!s.clearAll && !db().list(listed)) readFailed();
  std::map<std::string, Entry> merged;
  for (Entry& e : listed) merged[e.key] = std::move(e);
  for (const auto& [key, c] : s.pending) {
    Entry e;
    if (find(key, e))
      merged[key] = e;
    else
      merged.erase(key);
  }
  std::vector<Entry> entries;
  for (auto& [key, e] : merged) entries.push_back(std::move(e));
  return entries;
}

}  // namespace kb
