// The whole career, autoplayed: sixteen bouts won in order, each match unlocking the next.
#include <iostream>
#include <set>

#include "GameFixture.h"

namespace kb::test {
namespace {

TEST_F(GameTest, TheWholeCareerAutoplaysAndUnlocksEveryMatch) {
  const int rc = play("", false, 16, 4000.0);
  std::cout << printed.str();
  ASSERT_EQ(rc, 0);
  const auto& bouts = autoplay->bouts();
  ASSERT_EQ(bouts.size(), 16u) << printed.str();
  std::set<std::string> kinds;
  for (std::size_t i = 0; i < bouts.size(); ++i) {
    EXPECT_EQ(bouts[i].scene, "Match" + std::to_string(i + 1));
    EXPECT_TRUE(bouts[i].won) << bouts[i].scene;
    kinds.insert(bouts[i].opponent);
  }
  EXPECT_EQ(kinds.size(), 4u) << "every opponent class appears";
  // Through the menus to the first match, then from each win straight to the next corridor.
  const std::vector<std::string> path(autoplay->scenesVisited().begin(), autoplay->scenesVisited().begin() + 9);
  EXPECT_EQ(path, (std::vector<std::string>{"Splash", "MainMenu", "World1", "Level1", "enterRing", "Match1", "Level2",
                                            "enterRing 1", "Match2"}));
  EXPECT_EQ(autoplay->scenesVisited().back(), "Match16");
  for (int n = 2; n <= 16; ++n) EXPECT_EQ(ProgressStore::getInt("Level" + std::to_string(n)), 1) << "Level" << n;
  EXPECT_EQ(engine->scene().name(), "Match16");
  EXPECT_TRUE(engine->scene().findByPath("WinPanel")->activeSelf()) << "the career-complete panel";
}

}  // namespace
}  // namespace kb::test
