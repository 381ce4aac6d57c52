// The level-select screen organised by worlds: the world lock keys, the lock covers and the
// back key.
#include <gtest/gtest.h>

#include "career/CareerTestKit.h"
#include "career/select/LevelSelectScript.h"
#include "career/select/LockedLevel.h"

namespace kb {
namespace {

struct WorldLocks : test::CareerTest {
  // A screen with both behaviours and the lock covers of levels 2, 3 and 5 (4 and 6 have none).
  void SetUp() override {
    CareerTest::SetUp();
    addScene("MainMenu", R"({"objects":[
      {"name":"Screen","components":[{"type":"LockedLevel"},{"type":"LevelSelectScript"}]},
      {"name":"LockedLevel2"},{"name":"LockedLevel3"},{"name":"LockedLevel5"}]})");
  }
};

TEST_F(WorldLocks, MissingKeysAreCreatedWithZeroAndExistingOnesKeepTheirValue) {
  ProgressStore::setInt("level1:3", 1);
  ProgressStore::setInt("level1:5", 7);
  load("MainMenu");
  t.step();
  for (int l = 2; l <= 6; ++l) EXPECT_TRUE(ProgressStore::hasKey("level1:" + std::to_string(l))) << l;
  EXPECT_EQ(ProgressStore::getInt("level1:2"), 0);
  EXPECT_EQ(ProgressStore::getInt("level1:3"), 1);
  EXPECT_EQ(ProgressStore::getInt("level1:5"), 7);
  EXPECT_FALSE(ProgressStore::hasKey("level1:1"));
  EXPECT_FALSE(ProgressStore::hasKey("level1:7"));
  EXPECT_FALSE(ProgressStore::hasKey("level2:2"));
  EXPECT_EQ(LockedLevel::worlds, 1);
  EXPECT_EQ(LockedLevel::levels, 6);
}

TEST_F(WorldLocks, OnlyCoversWhoseKeyIsExactlyOneAreHidden) {
  ProgressStore::setInt("level1:3", 1);
  ProgressStore::setInt("level1:4", 1);  // no cover in the scene: skipped
  ProgressStore::setInt("level1:5", 2);
  ProgressStore::setInt("Level2", 1);    // the match key is another key
  Scene& s = load("MainMenu");
  t.step();
  EXPECT_TRUE(s.findByPath("LockedLevel2")->activeSelf());
  EXPECT_FALSE(s.findByPath("LockedLevel3")->activeSelf());
  EXPECT_TRUE(s.findByPath("LockedLevel5")->activeSelf());
  int unlockedLines = 0;
  for (const auto& l : Log::lines()) unlockedLines += l == "Unlocked" ? 1 : 0;
  EXPECT_EQ(unlockedLines, 1);
}

TEST_F(WorldLocks, TheBackKeyOpensTheMainMenuOncePerPress) {
  // The main menu itself holds the screen, so a held key would show up as repeated loads.
  load("MainMenu");
  t.step();
  const int before = loads("MainMenu");
  pressKey("Escape");
  t.step(5);
  EXPECT_EQ(loads("MainMenu"), before + 1);
  pressKey("Escape", false);
  t.step(2);
  EXPECT_EQ(loads("MainMenu"), before + 1);
  pressKey("Escape");
  t.step();
  EXPECT_EQ(loads("MainMenu"), before + 2);
}

TEST_F(WorldLocks, SelectlevelOpensTheNamedLevel) {
  load("MainMenu");
  t.step();
  t.scene().findByPath("Screen")->getComponent<LevelSelectScript>()->Selectlevel("7");
  t.step();
  EXPECT_EQ(t.scene().name(), "Level7");
}

}  // namespace
}  // namespace kb
