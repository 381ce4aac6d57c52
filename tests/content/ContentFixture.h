#pragma once
// The game as it ships: every type and system installed, the real asset catalogue, a fresh
// progress store, driven through the automation console as a tester would drive it.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game_registry.h"
#include "platform/app/Settings.h"
#include "platform/automation/Console.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/store/ProgressStore.h"

namespace kb::test {

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings::load(defaultAssetDir());
    ProgressStore::openInMemory();
    ProgressStore::deleteAll();
    Random::seed(7);
    engine = createGameEngine();
    console = std::make_unique<AutomationConsole>(*engine, 1.0 / 60.0);
    logMark = Log::written();
  }
  void TearDown() override {
    console.reset();
    engine.reset();
  }

  // One console command; the answer must be ok unless `mayFail`.
  Json ask(const Json& cmd, bool mayFail = false) {
    bool quit = false;
    Json a = Json::parse(console->handle(cmd.dump(), quit));
    if (!mayFail) {
      EXPECT_TRUE(a.value("ok", false)) << cmd.dump() << " -> " << a.dump();
    }
    return a;
  }
  Json load(const std::string& scene) { return ask({{"cmd", "load"}, {"scene", scene}}); }
  Json step(double seconds) { return ask({{"cmd", "step"}, {"seconds", seconds}}); }
  Json frames(int n) { return ask({{"cmd", "step"}, {"frames", n}}); }
  Json click(const std::string& target) { return ask({{"cmd", "click"}, {"target", target}}); }
  Json until(const std::string& scene, double seconds, bool mayFail = false) {
    return ask({{"cmd", "until"}, {"scene", scene}, {"seconds", seconds}}, mayFail);
  }
  Json get(const std::string& target, const std::string& field) {
    return ask({{"cmd", "get"}, {"target", target}, {"field", field}})["value"];
  }
  Json store() { return ask({{"cmd", "store"}})["store"]; }
  std::string scene() { return ask({{"cmd", "status"}})["scene"].get<std::string>(); }

  // Log lines since the test began that are not among the lines the game writes in normal play
  // (score texts, the round's and the props' messages): engine complaints about missing objects,
  // unknown clips, failed loads or skipped bindings end up here.
  std::vector<std::string> unexpectedLog() const {
    static const std::set<std::string> normal = {
        "colision is working", "BarBellHittingSFX", "stoppedMusic", "TrainingComplete", "Delayedshowing",
        "DeleteAll", "You've erased the levels", "you've Quit the game"};
    std::vector<std::string> out;
    for (const std::string& line : Log::since(logMark)) {
      const bool digits = line.find_first_not_of("0123456789") == std::string::npos;  // "" too
      if (digits || normal.count(line) || line.rfind("open https://", 0) == 0) continue;
      out.push_back(line);
    }
    return out;
  }

  std::unique_ptr<Engine> engine;
  std::unique_ptr<AutomationConsole> console;
  std::size_t logMark = 0;
};

}  // namespace kb::test
