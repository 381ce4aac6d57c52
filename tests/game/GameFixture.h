#pragma once
// The whole game, headless: every type and system, the real asset catalogue, a fresh in-memory
// progress store and process-wide statics back to what a new program has.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "autoplay/Autoplay.h"
#include "bout/BoutTestScene.h"
#include "career/menu/PausePanel.h"
#include "game_registry.h"
#include "platform/core/Random.h"
#include "platform/store/ProgressStore.h"

namespace kb::test {

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetBoutStatics();
    PausePanel::Ispause = false;
    Random::seed(7);
    ProgressStore::openInMemory();
    engine = createGameEngine();
  }
  void TearDown() override { ProgressStore::close(); }

  // Plays from `scene` with the bot (or a passive player); the answer and what was printed.
  int play(const std::string& scene, bool passive, int matches = 1, double bailout = 900.0) {
    AutoplayOptions o;
    o.startScene = scene;
    o.passive = passive;
    o.matches = matches;
    o.bailoutSeconds = bailout;
    autoplay = std::make_unique<Autoplay>(*engine, o, printed);
    return autoplay->run();
  }

  // Plays matches `first` to `last` once each in `style`, with the report's lines; the bouts.
  const std::vector<BoutReport>& report(const std::string& style, int first, int last, std::uint64_t seed = 1) {
    AutoplayOptions o;
    o.report = true;
    o.style = style;
    o.firstMatch = first;
    o.lastMatch = last;
    o.seed = seed;
    o.bailoutSeconds = 400.0 * (last - first + 1);
    autoplay = std::make_unique<Autoplay>(*engine, o, printed);
    EXPECT_EQ(autoplay->run(), 0) << printed.str();
    return autoplay->bouts();
  }

  std::unique_ptr<Engine> engine;
  std::unique_ptr<Autoplay> autoplay;
  std::ostringstream printed;
};

}  // namespace kb::test
