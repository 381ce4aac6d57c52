// What a hostile or careless input does to the real game: time scales and frame times that would
// never end a frame, JSON nested or sized to exhaust the stack or memory, numbers out of range,
// a log fed megabyte lines, selectors of a hundred thousand '#'. Each is refused with a message
// that names what was wrong, quickly, and the game goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>

#include "safety/Child.h"
#include "safety/Files.h"

namespace kb {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using test::freshDir;
using test::readFile;
// The command is held in a static inside game(), so it is built by this first call whatever the
// order in which globals are set up.
const std::string& kGame = test::game();

// Nests inner in the given number of arrays: deep(2) is "[[1]]". The text is balanced, so the
// depth is the only thing wrong with it.
std::string deep(std::size_t levels, const std::string& inner = "1") {
  return std::string(levels, '[') + inner + std::string(levels, ']');
}

// One file per test process: ctest runs these tests side by side.
std::string errFile(const std::string& name) {
  // Children alive at the same time need different names, since each start empties its file; a
  // console and a run() often overlap.
  return (fs::path(::testing::TempDir()) / ("kickbout-hostile-" + name + "-" + std::to_string(::getpid()) + ".stderr")).string();
}

// A console with an environment of its own (set with setenv for the child only).
struct Console {
  explicit Console(const std::vector<std::string>& extra = {}, const std::string& name = "console")
      : child([&] {
          // Built inside the initializer because a Child can't be copied or assigned; the
          // arguments are only needed until the process has been started.
          std::vector<std::string> argv{kGame, "automate"};
          argv.insert(argv.end(), extra.begin(), extra.end());
          return argv;
        }(), errFile(name)) {}
  // Sends the text as it stands, so a test can write numbers and nesting exactly as it wants them.
  // A failed write, a timeout or the end of output gives a null value, and an answer that is not
  // JSON a discarded one instead of an exception; neither is an object.
  json send(const std::string& line, int timeoutMs = 20000) {
    if (!child.writeLine(line)) return json();
    auto answer = child.readLine(timeoutMs);
    return answer ? json::parse(*answer, nullptr, false) : json();
  }
  // dump() without an indent writes no line breaks and escapes those inside strings, so one
  // command stays one line.
  json ask(const json& cmd, int timeoutMs = 20000) { return send(cmd.dump(), timeoutMs); }
  long rssKb() const {
    std::ifstream status("/proc/" + std::to_string(child.pid()) + "/status");
    std::string line;
    // Finds the line that starts with "VmRSS:" and reads the number after those six characters;
    // stol skips the blanks before it and stops at the unit. Without such a line the result is -1.
    while (std::getline(status, line))
      if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
  }
  test::Child child;
};

// The game's command run to its end: exit status and stderr.
std::pair<int, std::string> run(const std::vector<std::string>& args, const std::string& input, int timeoutMs) {
  std::vector<std::string> argv{kGame};
  argv.insert(argv.end(), args.begin(), args.end());
  test::Child c(argv, errFile("run"));
  // The result is ignored: a command that refuses its arguments may have ended before it reads
  // anything. An empty input still sends one line break.
  c.writeLine(input);
  // Closing the input tells the child that nothing more comes. Its output is then read to the end,
  // or it could block on a full pipe and never exit.
  c.closeInput();
  c.drain(timeoutMs);
  // The timeout applies to each line read and then again to the wait, so a run can take longer
  // than timeoutMs in all.
  if (!c.waitFor(timeoutMs)) {
    c.kill();
    c.wait();
    // On Linux -1 does not count as a normal exit, so the callers' WIFEXITED checks fail for a
    // command that had to be killed.
    return {-1, "did not end within " + std::to_string(timeoutMs) + " ms"};
  }
  return {c.wait(), c.errors()};
}

TEST(HostileInput, TimeScalesAndFrameTimesThatWouldNeverEndAFrameAreRefused) {
  Console c;
  ASSERT_TRUE(c.ask(json{{"cmd", "load"}, {"scene", "Match1"}})["ok"]);
  // 101 is just past the limit, and the last one is a JSON string, quotes included. They are
  // pasted into the line as written.
  for (const char* scale : {"1e20", "1e7", "101", "-1", "\"fast\""}) {
    SCOPED_TRACE(scale);
    const json a = c.send(std::string(R"({"cmd":"set","static":"Time.timeScale","value":)") + scale + "}");
    // The default is true, so an answer without "ok" fails the test as well.
    EXPECT_FALSE(a.value("ok", true)) << a.dump();
    EXPECT_NE(a.value("error", "").find("from 0 to 100"), std::string::npos) << a.dump();
  }
  // The limit itself is accepted, and frames at that scale must still end in reasonable time. The
  // step may take 60 s to answer, so a slow one shows up as a missed 20 s bound and not as a
  // missing answer.
  EXPECT_TRUE(c.send(R"({"cmd":"set","static":"Time.timeScale","value":100})")["ok"]);
  const auto start = Clock::now();
  EXPECT_TRUE(c.ask(json{{"cmd", "step"}, {"frames", 10}}, 60000)["ok"]);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(20));

  for (const char* dt : {"1e20", "inf", "nan", "0", "-0.1"}) {
    SCOPED_TRACE(dt);
    const auto [status, err] = run({"automate", "--dt", dt}, R"({"cmd":"step","frames":1})", 10000);
    // The command must end by itself with an error status; a crash, or being killed after the
    // timeout, does not pass.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << test::Child::describe(status) << " " << err;
    EXPECT_NE(err.find("--dt"), std::string::npos) << err;
  }
}

TEST(HostileInput, DeepOrHugeJsonIsRefusedWithAMessageAndNothingCrashes) {
  // The user's settings, read at every launch (the windowed game's too).
  const fs::path config = freshDir("config");
  fs::create_directories(config / "kickbout");
  // The stream is closed at the end of the statement, so the whole file is on disk before the game
  // starts.
  std::ofstream(config / "kickbout" / "settings.json") << "{\"window\": " << deep(200000) << "}";
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  {
    // The child takes the environment as it is when it starts, so the variable is needed only
    // around this run; the console further down starts without it. Exit status 0 shows that bad
    // settings are reported but don't stop the game.
    const auto [status, err] = run({"automate"}, R"({"cmd":"status"})", 20000);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test::Child::describe(status);
    EXPECT_NE(err.find("settings.json"), std::string::npos) << err;
    EXPECT_NE(err.find("nested deeper than"), std::string::npos) << err;
  }
  ::unsetenv("XDG_CONFIG_HOME");

  // Console values, each answered and the console going on.
  Console c;
  ASSERT_TRUE(c.ask(json{{"cmd", "load"}, {"scene", "World1"}})["ok"]);
  for (const std::size_t levels : {50000u, 200000u}) {
    // The same nesting goes in through a field's value and through a call's argument, so both ways
    // in are covered.
    for (const std::string& line :
         {R"({"cmd":"set","target":"#LevelManager","field":"LevelList","value":)" + deep(levels) + "}",
          R"({"cmd":"call","target":"#LevelManager","op":"FillList","arg":)" + deep(levels) + "}"}) {
      const json a = c.send(line);
      // Stops here if nothing came back, since the checks below read members of an object.
      ASSERT_TRUE(a.is_object()) << "no answer: the console died";
      EXPECT_FALSE(a.value("ok", true));
      EXPECT_NE(a.value("error", "").find("nested deeper than"), std::string::npos) << a.dump().substr(0, 200);
    }
  }
  // 9u << 20 is 9437184 characters in one line, with no nesting at all, so only its length can be
  // the reason for the refusal.
  const json tooLong = c.send(std::string(R"({"cmd":"store_put","key":"k","text":")") + std::string(9u << 20, 'x') + "\"}");
  EXPECT_NE(tooLong.value("error", "").find("longer than"), std::string::npos) << tooLong.dump().substr(0, 200);
  // The same console still answers after all the refusals.
  EXPECT_TRUE(c.ask(json{{"cmd", "status"}})["ok"]);
}

// A copy of the assets with one scene changed, for check-assets.
fs::path assetsWith(const std::string& name, const std::function<void(const fs::path&)>& change) {
  const fs::path dir = freshDir(name);
  // Goes two folders up from the test data to find the assets. The copy is recursive, so the
  // generated scenes come along, and change() touches only the copy.
  fs::copy(fs::path(KB_TEST_DATA_DIR).parent_path().parent_path() / "assets", dir / "assets", fs::copy_options::recursive);
  change(dir / "assets");
  return dir / "assets";
}

TEST(HostileInput, DataFilesWithDeepNestingOrNumbersOutOfRangeAreNamedByCheckAssets) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> change;
    std::vector<std::string> said;  // all in the message
  } cases[] = {
      {"unlock out of range",
       [](const fs::path& a) {
         const fs::path f = a / "scenes" / "generated" / "World1.json";
         // The text is read in full before the file is opened for writing, which empties it. \b
         // keeps a value such as 10 from matching, and only the first match is replaced;
         // 3000000000 is above the largest 32-bit int, 2147483647.
         std::string text = readFile(f);
         text = std::regex_replace(text, std::regex("\"UnLocked\": 1\\b"), "\"UnLocked\": 3000000000", std::regex_constants::format_first_only);
         std::ofstream(f) << text;
       },
       {"World1", "UnLocked", "from -2147483648 to 2147483647", "3000000000"}},
      {"deep scene field",
       [](const fs::path& a) {
         std::ofstream(a / "scenes" / "Deep.json") << R"({"name": "Deep", "objects": [{"name": "A", "x": )" << deep(60000) << "}]}";
       },
       {"Deep", "nested deeper than"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases use the same folder name, but freshDir empties it first, so the second does not
    // see the first one's change.
    const fs::path assets = assetsWith("assets", c.change);
    ::setenv("KB_ASSETS", assets.c_str(), 1);
    const auto [status, err] = run({"check-assets"}, "", 60000);
    ::unsetenv("KB_ASSETS");
    // The status must be exactly 1, not just any failure.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << test::Child::describe(status) << err.substr(0, 500);
    for (const std::string& s : c.said) EXPECT_NE(err.find(s), std::string::npos) << s << " in: " << err.substr(0, 2000);
  }
}

TEST(HostileInput, NumbersOutOfRangeAreRefusedByTheConsoleNamingTheFieldAndItsRange) {
  Console c;
  ASSERT_TRUE(c.ask(json{{"cmd", "load"}, {"scene", "World1"}})["ok"]);
  // The cases go past different types: 3000000000 and 1e308 don't fit an int, 3 is no bool, and
  // 1e308 fits a double but not a float, whose largest value is about 3.4e38.
  struct Case {
    std::string line;
    std::vector<std::string> said;
  } cases[] = {
      {R"({"cmd":"set","target":"#LevelManager","field":"LevelList.0.UnLocked","value":3000000000})",
       {"LevelList.0.UnLocked", "from -2147483648 to 2147483647"}},
      {R"({"cmd":"set","target":"#LevelManager","field":"LevelList.0.UnLocked","value":1e308})", {"UnLocked", "2147483647"}},
      {R"({"cmd":"set","static":"fighterController.forward","value":3})", {"fighterController.forward", "true or false"}},
      {R"({"cmd":"axis","name":"Horizontal","value":1e308})", {"3.4e38"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    const json a = c.send(k.line);
    EXPECT_FALSE(a.value("ok", true)) << a.dump();
    for (const std::string& s : k.said) EXPECT_NE(a.value("error", "").find(s), std::string::npos) << a.dump();
  }
  // The refused values left the field as it was.
  EXPECT_EQ(c.send(R"({"cmd":"get","target":"#LevelManager","field":"LevelList.0.UnLocked"})")["value"], 1);
}

TEST(HostileInput, AMegabyteLineLoggedAtEveryVisitDoesNotGrowMemory) {
  const fs::path dir = freshDir("log");
  // A game built with AddressSanitizer holds freed memory back (256 MB of it by default) to catch
  // late uses, so each freed megabyte would show as growth: its hold is capped at 8 MB for this
  // child, and what is left is what the game itself keeps. A build without it ignores the setting.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string inherited = asan ? asan : "";
  ::setenv("ASAN_OPTIONS", (inherited + (inherited.empty() ? "" : ":") + "quarantine_size_mb=8").c_str(), 1);
  Console c({"--data-dir", dir.string()}, "log");
  if (asan) ::setenv("ASAN_OPTIONS", inherited.c_str(), 1); else ::unsetenv("ASAN_OPTIONS");
  ASSERT_TRUE(c.ask(json{{"cmd", "store_put"}, {"key", "HighScore"}, {"text", std::string(1 << 20, '7')}})["ok"]);
  const auto visit = [&](int times) {
    for (int i = 0; i < times; ++i) {
      ASSERT_TRUE(c.ask(json{{"cmd", "load"}, {"scene", "World1"}})["ok"]);
      ASSERT_TRUE(c.ask(json{{"cmd", "step"}, {"frames", 1}})["ok"]);  // the list starts and logs the score
    }
  };
  visit(20);
  const long before = c.rssKb();
  visit(150);
  const long after = c.rssKb();
  EXPECT_LT(after - before, 40 * 1024) << "memory grew from " << before << " to " << after << " kB over 150 visits";
  const json log = c.ask(json{{"cmd", "log"}});
  ASSERT_FALSE(log["lines"].empty());
  for (const json& line : log["lines"]) EXPECT_LE(line.get<std::string>().size(), 4096u + 40u);
}

TEST(HostileInput, SelectorsOfAHundredThousandHashesAreAnsweredAtOnce) {
  Console c;
  ASSERT_TRUE(c.ask(json{{"cmd", "load"}, {"scene", "World1"}})["ok"]);
  // Hashes alone, after a name, and after a long run of letters. Work that grew with the square of
  // 400000 would be 160 billion steps and miss the 3 s bound.
  for (const std::string& selector : {std::string(400000, '#'), "Canvas" + std::string(400000, '#'),
                                      std::string(200000, 'a') + "#" + std::string(200000, '#')}) {
    const auto start = Clock::now();
    const json a = c.ask(json{{"cmd", "find"}, {"target", selector}});
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
    EXPECT_FALSE(a.value("ok", true)) << a.dump().substr(0, 200);
  }
}

}  // namespace
}  // namespace kb
