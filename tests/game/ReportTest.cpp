// `kickbout autoplay --report`: each match of a range played once through the level select by a
// named player style, one line per bout in the report's format.
#include <regex>

#include "GameFixture.h"

namespace kb::test {
namespace {

TEST(MatchRange, ReadsARangeOrOneMatch) {
  struct Case {
    const char* text;
    bool ok;
    int first, last;
  };
  const Case cases[] = {{"1-16", true, 1, 16}, {"9-12", true, 9, 12}, {"5", true, 5, 5},   {"16-16", true, 16, 16},
                        {"0-3", false, 0, 0},  {"4-2", false, 0, 0},  {"1-17", false, 0, 0}, {"1-", false, 0, 0},
                        {"-3", false, 0, 0},   {"a-b", false, 0, 0},  {"2-3x", false, 0, 0}, {"", false, 0, 0}};
  for (const Case& c : cases) {
    int first = 0, last = 0;
    EXPECT_EQ(parseMatchRange(c.text, first, last), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(std::pair(first, last), std::pair(c.first, c.last)) << c.text;
    }
  }
}

// Two matches of two opponent kinds, reached through the career list whatever the result: a
// player who does nothing loses both, and the lines read as the report says.
TEST_F(GameTest, TheReportPlaysEachMatchOfItsRangeOnce) {
  const auto& bouts = report("passive", 4, 5);
  ASSERT_EQ(bouts.size(), 2u) << printed.str();
  const std::regex line(
      R"(match (\d+) kind (\d) style passive result (won|lost|none) seconds [0-9.]+ landed (\d+) taken (\d+) longest-gap [0-9.]+)");
  std::istringstream lines(printed.str());
  std::string l;
  std::vector<std::string> kept;
  while (std::getline(lines, l))
    if (l.rfind("match ", 0) == 0) kept.push_back(l);
  ASSERT_EQ(kept.size(), 2u) << printed.str();
  std::smatch m;
  ASSERT_TRUE(std::regex_match(kept[0], m, line)) << kept[0];
  EXPECT_EQ(m[1], "4");
  EXPECT_EQ(m[2], "1");
  EXPECT_EQ(m[3], "lost");
  EXPECT_EQ(m[4], "0");
  EXPECT_GE(std::stoi(m[5]), 2 * 23) << "two knockdowns of a player who never moves";
  ASSERT_TRUE(std::regex_match(kept[1], m, line)) << kept[1];
  EXPECT_EQ(m[1], "5");
  EXPECT_EQ(m[2], "3");
  EXPECT_EQ(m[3], "lost");
  const std::vector<std::string> path(autoplay->scenesVisited().begin(), autoplay->scenesVisited().end());
  EXPECT_EQ(path, (std::vector<std::string>{"Splash", "MainMenu", "World1", "Level4", "enterRing 3", "Match4", "World1",
                                            "Level5", "enterRing 4", "Match5"}));
}

// A bout that is not decided in time is left through the pause panel and reported as "none".
TEST_F(GameTest, AnUndecidedBoutIsLeftThroughThePausePanel) {
  AutoplayOptions o;
  o.report = true;
  o.style = "passive";
  o.firstMatch = 1;
  o.lastMatch = 2;
  o.giveUpSeconds = 10.0;
  autoplay = std::make_unique<Autoplay>(*engine, o, printed);
  ASSERT_EQ(autoplay->run(), 0) << printed.str();
  ASSERT_EQ(autoplay->bouts().size(), 2u);
  EXPECT_FALSE(autoplay->bouts()[0].decided);
  EXPECT_NE(printed.str().find("match 1 kind 1 style passive result none seconds 10."), std::string::npos)
      << printed.str();
  const auto& path = autoplay->scenesVisited();
  EXPECT_EQ(std::vector<std::string>(path.begin() + 5, path.end()),
            (std::vector<std::string>{"Match1", "World1", "Level2", "enterRing 1", "Match2"}));
  EXPECT_EQ(engine->time().timeScale, 1.0) << "the clock runs again after the pause panel's way out";
}

}  // namespace
}  // namespace kb::test
