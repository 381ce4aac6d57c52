// The career scene's timer: which keys it writes, recognised only by the whole scene name.
#include <gtest/gtest.h>

#include <map>

#include "career/CareerTestKit.h"
#include "career/timer/Timer.h"

namespace kb {
namespace {

// Flattens the store into a map so that a test can compare its whole content at once. Each test
// puts a Timer into a scene of a chosen name and runs a frame, in which the timer starts and
// writes its keys.
std::map<std::string, int> storedInts() {
  std::map<std::string, int> out;
  // A text entry becomes -999, which no case expects, so it fails the comparison instead of
  // passing unnoticed.
  for (const auto& e : ProgressStore::all()) out[e.key] = e.isInt ? e.intValue : -999;
  return out;
}

struct LevelTimer : test::CareerTest {};

TEST_F(LevelTimer, WritesByTheWholeNameOfTheSceneItStartsIn) {
  using Keys = std::map<std::string, int>;
  struct Case {
    std::string scene;
    Keys expect;
  } cases[] = {
      {"Level1", {{"Level1", 1}, {"Level2", 1}, {"Level1_score", 5500}}},
      {"Level3", {{"Level1", 1}, {"Level4", 1}, {"Level3_score", 5500}}},
      {"Level5", {{"Level1", 1}, {"Level6", 1}, {"Level5_score", 5500}}},
      {"Level6", {{"Level1", 1}, {"Level6_score", 5500}}},  // nothing beyond "Level6" is unlocked
      {"level3", {{"Level1", 1}}},
      {"Level3 ", {{"Level1", 1}}},
      {"Level10", {{"Level1", 1}}},
      {"Level7", {{"Level1", 1}}},
      {"Match1", {{"Level1", 1}}},
      {"", {{"Level1", 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("scene '" + c.scene + "'");
    // Keys left by the previous scene name would show up as extra entries in this one.
    ProgressStore::deleteAll();
    t.newScene(c.scene).createObject("Clock")->addComponent<Timer>();
    t.step();
    // Equality of the maps also rejects surplus keys: "Level10" must not be taken for "Level1" and
    // gain a score.
    EXPECT_EQ(storedInts(), c.expect);
  }
}

TEST_F(LevelTimer, ActsOnceAtStartAndRelocksNothing) {
  ProgressStore::setInt("Level4", 1);
  // Stored as 0 so that a write to the scene's own key would be noticed.
  ProgressStore::setInt("Level2", 0);
  t.newScene("Level2").createObject("Clock")->addComponent<Timer>();
  t.step();
  EXPECT_EQ(ProgressStore::getInt("Level3"), 1);
  EXPECT_EQ(ProgressStore::getInt("Level4"), 1);
  EXPECT_EQ(ProgressStore::getInt("Level2"), 0) << "its own match key is not touched";

  // With the store emptied, even a repeated write of the same values during the 30 frames would
  // show.
  ProgressStore::deleteAll();
  t.step(30);
  EXPECT_TRUE(ProgressStore::all().empty()) << "nothing is written after start";
}

}  // namespace
}  // namespace kb
