// The progress and score stores of the real game meeting what machines do to files: a full disk,
// a second copy of the game on the same folder, a damaged log, a damaged or foreign file, a file
// that cannot be read. Each runs `kickbout automate` on a data folder and looks at its answers,
// its messages and the files it leaves.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "safety/Child.h"
#include "safety/Files.h"

namespace kb {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

using test::freshDir;
using test::readFile;
using test::writeFile;
const std::string& kGame = test::game();

// A console on `dir`, optionally run through `prefix` (another user).
struct Console {
  explicit Console(const fs::path& dir, std::vector<std::string> prefix = {})
      : child([&] {
          prefix.insert(prefix.end(), {kGame, "automate", "--data-dir", dir.string()});
          return prefix;
        }(), (fs::path(::testing::TempDir()) / ("kickbout-fault-" + std::to_string(::getpid()) + ".stderr")).string()) {}
  json ask(const json& cmd) {
    if (!child.writeLine(cmd.dump())) return json();
    auto line = child.readLine(30000);
    return line ? json::parse(*line, nullptr, false) : json();
  }
  json put(const std::string& key, const json& value) {
    return ask(json{{"cmd", "store_put"}, {"key", key}, {value.is_string() ? "text" : "int", value}});
  }
  json store() { return ask(json{{"cmd", "store"}}); }
  // Ends the session by itself (end of input) and gives its stderr.
  std::string finish() {
    child.closeInput();
    child.drain(30000);
    child.wait();
    return child.errors();
  }
  test::Child child;
};

std::vector<fs::path> asideFiles(const fs::path& dir, const std::string& name) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string f = e.path().filename().string();
    if (f.rfind(name + ".corrupt-", 0) == 0 && f.find("-wal") == std::string::npos) found.push_back(e.path());
  }
  return found;
}

// Writes `count` keys, one commit each, and kills the game: the saves stay in the log only.
void savesOnlyInTheLog(const fs::path& dir, int count) {
  Console c(dir);
  for (int i = 0; i < count; ++i) ASSERT_EQ(c.put("Level" + std::to_string(i), i).value("ok", false), true);
  c.child.kill();
  c.child.wait();
  ASSERT_GT(fs::file_size(dir / "progress.db-wal"), 32u);
}

// A small file system of its own, so the disk can be filled without touching the machine's.
struct SmallDisk {
  fs::path at;
  bool mounted = false;
  explicit SmallDisk(const fs::path& where) : at(where) {
    fs::create_directories(at);
    mounted = ::mount("kickbout-test", at.c_str(), "tmpfs", 0, "size=512k") == 0;
  }
  ~SmallDisk() {
    if (mounted) ::umount2(at.c_str(), MNT_DETACH);
  }
  // Fills what is left with a file of its own; removing it gives the space back.
  void fill() {
    std::ofstream f(at / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (f.write(block.data(), block.size()) && f.flush()) {
    }
  }
  void free() { fs::remove(at / "filler"); }
};

TEST(StoreFaults, AFullDiskNeverAnswersASaveAsDoneKeepsTheFileReadableAndSavesOnceSpaceReturns) {
  SmallDisk disk(freshDir("full") / "disk");
  if (!disk.mounted) GTEST_SKIP() << "a small tmpfs cannot be mounted here (needs root): full-disk test not run";
  const fs::path dir = disk.at / "data";
  {
    Console c(dir);
    for (int i = 1; i <= 16; ++i) ASSERT_TRUE(c.put("Level" + std::to_string(i), 1)["ok"]);
    c.finish();
  }
  disk.fill();
  // Also with the log's index file gone, which a full disk does not let the game make again.
  for (const bool withoutIndex : {false, true}) {
    SCOPED_TRACE(withoutIndex ? "without the index file" : "with the index file");
    if (withoutIndex) {
      disk.free();
      fs::remove(dir / "progress.db-shm");
      disk.fill();
    }
    Console c(dir);
    const json before = c.store();
    EXPECT_EQ(before["store"].size(), 16u) << before.dump();
    int refused = 0;
    for (int i = 0; i < 40; ++i) {
      const json a = c.put("HighScore", std::string(2000, static_cast<char>('0' + i % 10)));
      if (!a.value("ok", true)) ++refused;
      EXPECT_NE(a.dump().find(a.value("ok", true) ? "ok" : "not saved"), std::string::npos) << a.dump();
    }
    EXPECT_EQ(refused, 40) << "a save answered as done on a full disk";
    EXPECT_EQ(c.store()["store"]["HighScore"]["text"], std::string(2000, '9')) << "the session lost its own save";
    const std::string err = c.finish();
    EXPECT_NE(err.find("saved"), std::string::npos) << err;
  }
  // Space comes back while the game runs: what waited is saved with the next write.
  Console c(dir);
  EXPECT_FALSE(c.put("Level17", 1)["ok"]);
  disk.free();
  EXPECT_TRUE(c.put("Level18", 1)["ok"]);
  EXPECT_EQ(c.store()["state"], "saved");
  const std::string err = c.finish();
  EXPECT_NE(err.find("saved to"), std::string::npos) << err;
  Console next(dir);
  const json after = next.store();
  EXPECT_EQ(after["store"]["Level17"]["int"], 1) << after.dump();
  EXPECT_EQ(after["store"]["Level18"]["int"], 1);
  EXPECT_EQ(after["store"].size(), 18u);
}

TEST(StoreFaults, TwoCopiesOnOneFolderShareItAndTheLevelListNeverTakesAnUnlockBack) {
  // Started together on a new folder, again and again: both open the file and save.
  for (int round = 0; round < 12; ++round) {
    const fs::path dir = freshDir("pair" + std::to_string(round));
    Console a(dir), b(dir);
    EXPECT_TRUE(a.put("a", round)["ok"]);
    EXPECT_TRUE(b.put("b", round)["ok"]);
    const std::string errA = a.finish(), errB = b.finish();
    EXPECT_EQ(errA + errB, "") << "round " << round;
    Console check(dir);
    EXPECT_EQ(check.store()["store"].size(), 2u) << "round " << round;
  }
  // One copy shows the level list; the other unlocks a match meanwhile; the list saves.
  const fs::path dir = freshDir("list");
  Console list(dir), other(dir);
  ASSERT_TRUE(list.ask({{"cmd", "load"}, {"scene", "World1"}})["ok"]);
  ASSERT_TRUE(list.ask({{"cmd", "step"}, {"frames", 2}})["ok"]);
  ASSERT_EQ(list.store()["store"]["Level5"]["int"], 0);
  ASSERT_TRUE(other.put("Level5", 1)["ok"]);
  ASSERT_TRUE(list.ask({{"cmd", "call"}, {"target", "#LevelManager"}, {"op", "SaveAll"}})["ok"]);
  EXPECT_EQ(other.store()["store"]["Level5"]["int"], 1) << "the list took back an unlock another copy made";
}

TEST(StoreFaults, ADamagedLogIsCopiedAsideSaidAndEverySaveAfterTheDamageRecovered) {
  const fs::path dir = freshDir("wal");
  savesOnlyInTheLog(dir, 30);
  const fs::path wal = dir / "progress.db-wal";
  std::string bytes = readFile(wal);
  std::mt19937 random(7);
  for (std::size_t i = 32; i < 32 + 24 + 4096 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(random());
  writeFile(wal, bytes);

  Console c(dir);
  const json store = c.store()["store"];
  const std::string err = c.finish();
  for (int i = 0; i < 30; ++i) EXPECT_EQ(store["Level" + std::to_string(i)]["int"], i) << store.dump();
  const auto aside = asideFiles(dir, "progress.db");
  ASSERT_EQ(aside.size(), 1u) << err;
  EXPECT_TRUE(readFile(aside[0].string() + "-wal") == bytes) << "the damaged log was not kept as it was";
  EXPECT_NE(err.find("damaged"), std::string::npos) << err;
  EXPECT_NE(err.find(aside[0].string()), std::string::npos) << err;
  EXPECT_NE(err.find("recovered"), std::string::npos) << err;
}

TEST(StoreFaults, ADamagedFileIsSetAsideWithItsLog) {
  const fs::path dir = freshDir("db");
  {
    Console c(dir);
    for (int i = 1; i <= 5; ++i) ASSERT_TRUE(c.put("Level" + std::to_string(i), 1)["ok"]);
    c.finish();  // all in the file now
  }
  savesOnlyInTheLog(dir, 3);  // and the latest saves in its log
  const std::string log = readFile(dir / "progress.db-wal");
  std::string db = readFile(dir / "progress.db");
  db.replace(0, 4096, std::string(4096, '\x42'));  // the first page, with the file's header, is lost
  writeFile(dir / "progress.db", db);

  Console c(dir);
  EXPECT_TRUE(c.store()["store"].empty());
  EXPECT_TRUE(c.put("Level1", 1)["ok"]);
  const std::string err = c.finish();
  const auto aside = asideFiles(dir, "progress.db");
  ASSERT_EQ(aside.size(), 1u) << err;
  EXPECT_TRUE(readFile(aside[0]) == db);
  EXPECT_TRUE(readFile(aside[0].string() + "-wal") == log) << "the log, which holds the saves, stayed behind";
  Console next(dir);
  EXPECT_EQ(next.store()["store"].size(), 1u);
}

TEST(StoreFaults, AForeignOrMisshapenFileIsSetAsideAndADamagedScoresFileToo) {
  struct Case {
    const char* name;
    const char* file;
    const char* sql;  // what the file holds (nullptr: garbage bytes)
  } cases[] = {
      {"someone else's database", "progress.db", "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)"},
      {"progress without a key", "progress.db", "CREATE TABLE progress (key TEXT, kind TEXT, int_value INTEGER, text_value TEXT)"},
      {"damaged scores", "scores.db", nullptr},
      {"foreign scores", "scores.db", "CREATE TABLE scores (who TEXT)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = freshDir("foreign");
    if (c.sql) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open((dir / c.file).c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    } else {
      writeFile(dir / c.file, std::string(8192, '\x42'));
    }
    const std::string original = readFile(dir / c.file);
    Console first(dir);
    EXPECT_TRUE(first.put("Level1", 1)["ok"]);
    const std::string err = first.finish();
    const auto aside = asideFiles(dir, c.file);
    ASSERT_EQ(aside.size(), 1u) << err;
    EXPECT_TRUE(readFile(aside[0]) == original) << "the file was changed before it was set aside";
    EXPECT_NE(err.find(aside[0].string()), std::string::npos) << err;
    // Set aside once: the next launch is quiet and keeps what was saved.
    Console second(dir);
    EXPECT_EQ(second.store()["store"]["Level1"]["int"], 1);
    EXPECT_EQ(second.finish(), "");
  }
}

TEST(StoreFaults, AFileThatCannotBeReadIsLeftUntouchedAndTheGameSaysProgressIsNotSaved) {
  const fs::path dir = freshDir("unreadable");
  {
    Console c(dir);
    ASSERT_TRUE(c.put("Level2", 1)["ok"]);
    c.finish();
  }
  const std::string before = readFile(dir / "progress.db");
  fs::permissions(dir / "progress.db", fs::perms::none);
  std::vector<std::string> asOther;
  if (::geteuid() == 0) {
    // File modes bind everyone but root: run the game as an ordinary user who owns the folder.
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is needed to run the game as another user";
    for (const auto& e : fs::recursive_directory_iterator(dir)) (void)::lchown(e.path().c_str(), 65534, 65534);
    (void)::chown(dir.c_str(), 65534, 65534);
    asOther = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--"};
  }
  Console c(dir, asOther);
  const json store = c.store();
  const json put = c.put("Level3", 1);
  const std::string err = c.finish();
  EXPECT_EQ(store["state"], "not saved") << store.dump();
  EXPECT_FALSE(put.value("ok", true)) << put.dump();
  EXPECT_NE(err.find("cannot be read"), std::string::npos) << err;
  EXPECT_TRUE(asideFiles(dir, "progress.db").empty()) << "an unreadable file was taken for a damaged one";
  fs::permissions(dir / "progress.db", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(readFile(dir / "progress.db") == before) << "the unreadable file was changed";
}

}  // namespace
}  // namespace kb
