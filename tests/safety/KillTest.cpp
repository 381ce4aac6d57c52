// The game killed (SIGKILL) at random moments, again and again, on the same data directory: every
// value the progress store had accepted before a kill is there after it, and the next run goes
// on from where the last one was.
//
// Against `kickbout automate`, whose answers say exactly when the store accepted a write: each
// run reads the store back, checks it against every write answered before the kill (the one
// write in flight may or may not have landed), then goes on writing, loading match scenes and
// playing frames until it is killed.
//
// Against `kickbout autoplay`, which plays the career by itself: the store file is read beside the
// running game, the game is killed right after a reading, and everything that reading saw must be
// there after the kill; the career's unlocked matches never go back, and runs after the kills
// finish the career.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "safety/Child.h"
#include "safety/Files.h"

namespace kb {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const std::string& kGame = test::game();

struct Value {
  bool isInt = true;
  long long i = 0;
  std::string text;
  bool operator==(const Value&) const = default;
  std::string show() const { return isInt ? std::to_string(i) : "\"" + text + "\""; }
};
using Snapshot = std::map<std::string, Value>;

Snapshot fromConsole(const json& store) {
  Snapshot s;
  for (const auto& [k, v] : store.items()) {
    if (v.contains("int"))
      s[k] = Value{true, v["int"].get<long long>(), ""};
    else
      s[k] = Value{false, 0, v["text"].get<std::string>()};
  }
  return s;
}

// The store file as another reader sees it while the game runs (or after it died). A reading that
// meets the game opening or recovering the file is taken again, never used half-done.
Snapshot fromFile(const fs::path& file) {
  if (!fs::exists(file)) return {};
  std::string why;
  for (int attempt = 0; attempt < 200; ++attempt) {
    Snapshot s;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db, 100);
      rc = sqlite3_prepare_v2(db, "SELECT key, kind, int_value, text_value FROM progress", -1, &st, nullptr);
    }
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        const std::string kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        const unsigned char* text = sqlite3_column_text(st, 3);
        s[key] = kind == "int" ? Value{true, sqlite3_column_int64(st, 2), ""}
                               : Value{false, 0, text ? reinterpret_cast<const char*>(text) : ""};
      }
    }
    why = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (rc == SQLITE_DONE) return s;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ADD_FAILURE() << "cannot read " << file << ": " << why;
  return {};
}

using test::freshDir;

bool killedBySigkill(int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }

// Kills the child after `delay`, from a thread of its own, so the kill falls wherever the child is.
class Killer {
 public:
  Killer(pid_t pid, std::chrono::microseconds delay) : thread_([pid, delay] {
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
  }) {}
  ~Killer() { thread_.join(); }

 private:
  std::thread thread_;
};

// One automate session: a command out, its answer back.
std::optional<json> ask(test::Child& c, const json& cmd) {
  if (!c.writeLine(cmd.dump())) return std::nullopt;
  auto line = c.readLine(20000);
  if (!line) return std::nullopt;
  json answer = json::parse(*line, nullptr, false);
  if (answer.is_discarded()) {
    ADD_FAILURE() << "not JSON: " << *line;
    return std::nullopt;
  }
  EXPECT_TRUE(answer.value("ok", false)) << cmd.dump() << " -> " << *line;
  return answer;
}

TEST(KillSafety, AutomatedStoreWritesAndSceneLoadsSurviveTwentyKills) {
  const fs::path dir = freshDir("automate");
  std::mt19937 rng(20261223);
  Snapshot accepted;                      // every write answered before a kill
  std::optional<std::pair<std::string, Value>> inFlight;  // the write sent and not yet answered
  std::map<std::string, bool> seen;       // keys any store reading showed (the game's own too)
  int kills = 0, checks = 0;
  long long steps = 0;                    // steps answered, over all runs
  // What a run reads at its start against what the runs before it were told was accepted; then
  // the write in flight at the kill counts as whatever the store says it became.
  auto verify = [&](const Snapshot& now, const std::string& run) {
    for (const auto& [key, v] : accepted) {
      auto it = now.find(key);
      const bool landed = inFlight && inFlight->first == key && it != now.end() && it->second == inFlight->second;
      ASSERT_NE(it, now.end()) << run << ": " << key << " was accepted as " << v.show() << " and is gone";
      EXPECT_TRUE(it->second == v || landed) << run << ": " << key << " was accepted as " << v.show() << ", reads "
                                             << it->second.show();
    }
    for (const auto& [key, _] : seen) EXPECT_TRUE(now.count(key)) << run << ": " << key << " is gone";
    if (inFlight && now.count(inFlight->first)) accepted[inFlight->first] = now.at(inFlight->first);
    inFlight.reset();
    for (const auto& [key, _] : now) seen[key] = true;
  };

  for (int round = 0; kills < 22; ++round) {
    ASSERT_LT(round, 60) << "the kills kept missing the game";
    const std::string err = (dir / ("stderr-" + std::to_string(round))).string();
    test::Child game({kGame, "automate", "--data-dir", dir.string(), "--seed", std::to_string(round + 1)}, err);
    // Every fifth run dies while it starts up: opening the store, registering, loading.
    const bool early = round % 5 == 4;
    std::optional<Killer> killer;
    if (early) killer.emplace(game.pid(), std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(rng)));

    auto store = ask(game, {{"cmd", "store"}});
    if (store) {
      ++checks;
      verify(fromConsole((*store)["store"]), "run " + std::to_string(round));
    }
    if (!early && store) killer.emplace(game.pid(), std::chrono::microseconds(std::uniform_int_distribution<int>(500, 250000)(rng)));

    // The run goes on from the step the store holds.
    long long step = accepted.count("kill.step") ? accepted["kill.step"].i : 0;
    bool alive = store.has_value();
    while (alive) {
      ++step;
      const std::vector<std::pair<std::string, Value>> writes = {
          {"kill.step", Value{true, step, ""}},
          {"kill.slot" + std::to_string(step % 8), Value{true, step * 7, ""}},
          {"kill.note", Value{false, 0, "after step " + std::to_string(step)}}};
      for (const auto& [key, v] : writes) {
        inFlight = {key, v};
        json cmd = {{"cmd", "store_put"}, {"key", key}};
        if (v.isInt)
          cmd["int"] = v.i;
        else
          cmd["text"] = v.text;
        if (!ask(game, cmd)) {
          alive = false;
          break;
        }
        accepted[key] = v;
        inFlight.reset();
      }
      if (!alive) break;
      ++steps;
      if (step % 4 == 0) {
        alive = ask(game, {{"cmd", "load"}, {"scene", "Match" + std::to_string(1 + step % 16)}}) &&
                ask(game, {{"cmd", "step"}, {"frames", 20}});
      }
      if (alive && step % 16 == 0) {
        auto s = ask(game, {{"cmd", "store"}});
        if (!s) break;
        for (const auto& [key, _] : fromConsole((*s)["store"])) seen[key] = true;
      }
    }
    killer.reset();
    const int status = game.wait();
    ASSERT_TRUE(killedBySigkill(status)) << "run " << round << " ended by " << test::Child::describe(status)
                                         << " instead of the kill:\n" << game.errors();
    ++kills;
  }

  // A last run, not killed: it finds everything and quits cleanly.
  test::Child last({kGame, "automate", "--data-dir", dir.string()}, (dir / "stderr-last").string());
  auto store = ask(last, {{"cmd", "store"}});
  ASSERT_TRUE(store);
  verify(fromConsole((*store)["store"]), "the last run");
  EXPECT_GE(accepted["kill.step"].i, steps) << "the runs went on from where the last one was, losing no step";
  ask(last, {{"cmd", "quit"}});
  last.closeInput();
  EXPECT_EQ(last.wait(), 0) << last.errors();
  EXPECT_GE(checks, 18) << "most runs read the store back before their kill";
  EXPECT_GT(steps, 40) << "the runs did real work before they were killed";
  fs::remove_all(dir);
}

// Where the career stands: the highest match unlocked (match 1 always is).
int careerAt(const Snapshot& s) {
  int at = 1;
  for (int m = 2; m <= 16; ++m)
    if (auto it = s.find("Level" + std::to_string(m)); it != s.end() && it->second.isInt && it->second.i == 1) at = m;
  return at;
}
bool everyMatchUnlocked(const Snapshot& s) {
  for (int m = 2; m <= 16; ++m)
    if (auto it = s.find("Level" + std::to_string(m)); it == s.end() || !it->second.isInt || it->second.i != 1) return false;
  return true;
}

// Whether this build's command line lists the autoplay command.
bool autoplayExists() {
  const fs::path d = freshDir("probe");
  test::Child probe({kGame, "--help"}, (d / "stderr").string());
  probe.closeInput();
  bool listed = false;
  while (auto line = probe.readLine(10000)) listed = listed || line->rfind("  autoplay ", 0) == 0;
  probe.wait();
  fs::remove_all(d);
  return listed;
}

TEST(KillSafety, TheCareerPlayedByAutoplaySurvivesTwentyKills) {
  if (!autoplayExists()) {
    GTEST_SKIP() << "this build's kickbout has no autoplay command yet";
  }
  const fs::path dir = freshDir("autoplay");
  const fs::path db = dir / "progress.db";
  std::mt19937 rng(11);
  int kills = 0, careers = 0;
  // Runs that print a bout line: their first bout is the match the career was at.
  auto firstBout = [](const std::vector<std::string>& lines) -> std::string {
    for (const auto& l : lines)
      if (l.rfind("Match", 0) == 0) return l.substr(0, l.find(' '));
    return "";
  };
  for (int round = 0; kills < 20; ++round) {
    ASSERT_LT(round, 80);
    const Snapshot before = fromFile(db);
    const std::string err = (dir / ("stderr-" + std::to_string(round))).string();
    test::Child game({kGame, "autoplay", "--data-dir", dir.string(), "--seed", std::to_string(round + 1)}, err);
    game.closeInput();
    const auto killAt = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(std::uniform_int_distribution<int>(30, 700)(rng));
    std::vector<std::string> printed;
    Snapshot seen = before;
    bool endedByItself = false;
    while (std::chrono::steady_clock::now() < killAt) {
      while (auto line = game.readLine(0)) printed.push_back(*line);
      seen = fromFile(db);
      EXPECT_GE(careerAt(seen), careerAt(before)) << "run " << round << " took the career back";
      if (game.waitFor(0)) {
        endedByItself = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    if (!endedByItself) {
      seen = fromFile(db);
      game.kill();  // right after the reading: everything it saw had been accepted before the kill
    }
    while (auto line = game.readLine(2000)) printed.push_back(*line);
    const int status = game.wait();
    // The career may have ended just before the kill came.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) endedByItself = true;
    const Snapshot after = fromFile(db);
    const std::string first = firstBout(printed);
    if (!first.empty() && !everyMatchUnlocked(before)) {
      EXPECT_EQ(first, "Match" + std::to_string(careerAt(before)))
          << "run " << round << " did not go on from where the career was";
    }
    if (endedByItself) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << "run " << round << " ended by " << test::Child::describe(status) << "\n" << game.errors();
      EXPECT_TRUE(everyMatchUnlocked(after)) << "a run that ends by itself has finished the career";
      ++careers;
      for (const auto& entry : fs::directory_iterator(dir))  // a new career, so the kills go on falling inside one
        if (entry.path().filename().string().rfind("progress.db", 0) == 0) fs::remove(entry.path());
      continue;
    }
    ASSERT_TRUE(killedBySigkill(status)) << "run " << round << " ended by " << test::Child::describe(status)
                                         << " before the kill:\n" << game.errors();
    ++kills;
    for (const auto& [key, v] : seen) {
      auto it = after.find(key);
      ASSERT_NE(it, after.end()) << "run " << round << ": " << key << " = " << v.show() << " was lost in the kill";
      if (key.rfind("Level", 0) == 0 && v.isInt) {
        EXPECT_GE(it->second.i, v.i) << "run " << round << ": " << key << " went back";
      }
    }
  }
  // After the kills the career plays on to its end from where the last run left it.
  const int at = careerAt(fromFile(db));
  test::Child rest({kGame, "autoplay", "--data-dir", dir.string()}, (dir / "stderr-rest").string());
  rest.closeInput();
  std::vector<std::string> printed;
  while (auto line = rest.readLine(120000)) printed.push_back(*line);
  ASSERT_TRUE(rest.waitFor(5000)) << "the career did not end within two minutes";
  EXPECT_EQ(rest.wait(), 0) << rest.errors();
  EXPECT_TRUE(everyMatchUnlocked(fromFile(db)));
  if (at < 16) {
    EXPECT_EQ(firstBout(printed), "Match" + std::to_string(at));
  }
  RecordProperty("careers_finished_between_kills", careers);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kb
