// The persisted format: key spelling, score texts that may be damaged, and the level results.
#include <gtest/gtest.h>

#include "career/CareerTestKit.h"
#include "career/store/Data.h"
#include "career/store/ProgressKeys.h"
#include "platform/store/ScoreText.h"
#include "support/ScoreTextCases.h"

namespace kb {
namespace {

// Pins the saved format: how keys are spelled, how stored scores read back as numbers and how a
// new level result merges with the old one. The spelling test only builds strings, while the
// StoredScore tests write to the store that their fixture provides. A changed spelling would leave
// the values of existing saves under keys that are no longer read.
TEST(ProgressKeys, AreSpelledAsTheSavedGamesHaveThem) {
  EXPECT_EQ(keys::level(1), "Level1");
  EXPECT_EQ(keys::level(16), "Level16");
  EXPECT_EQ(keys::level("12"), "Level12");
  EXPECT_EQ(keys::levelScore(3), "Level3_score");
  EXPECT_EQ(keys::worldLock(1, 6), "level1:6");
  EXPECT_EQ(keys::isFinished(3), "isFinished3");
  EXPECT_EQ(keys::startsCount(10), "startsCount10");
  EXPECT_EQ(keys::kHighScore, "HighScore");
  EXPECT_EQ(keys::kTrainingBest, "0");
  EXPECT_EQ(keys::kScore, "score");
}

struct StoredScore : test::CareerTest {};

TEST_F(StoredScore, ReadsEveryScoreTextByTheOneRule) {
  for (const auto& c : test::kScoreTextCases) {
    ProgressStore::setString("HighScore", c.text);
    // The quotes make blanks and empty texts visible in a failure message.
    EXPECT_EQ(readStoredScore("HighScore"), c.value) << "'" << c.text << "'";
  }
}

TEST_F(StoredScore, ReadsTextKeysAsScoresAndIntegerKeysAsTheyAre) {
  ProgressStore::setString("HighScore", "1500");
  EXPECT_EQ(readStoredScore("HighScore"), 1500);
  ProgressStore::setString("HighScore", "lots");
  EXPECT_EQ(readStoredScore("HighScore"), 0);
  // Overwrites the text under the same key with an integer, so the reading must follow the type of
  // the stored entry and not the key's name.
  ProgressStore::setInt("HighScore", 77);
  EXPECT_EQ(readStoredScore("HighScore"), 77);
  EXPECT_EQ(readStoredScore("absent"), 0);
}

TEST_F(StoredScore, LevelResultsOverwriteTheFlagAndOnlyRaiseTheStars) {
  Data::SaveData(3, true, 2);
  // The worse result replaces the flag, 1 becoming 0, but the stars stay at the higher of 2 and 1.
  Data::SaveData(3, false, 1);
  EXPECT_EQ(ProgressStore::getInt("isFinished3"), 0);
  EXPECT_EQ(ProgressStore::getInt("startsCount3"), 2);
  Data::SaveData(3, true, 2);
  EXPECT_EQ(ProgressStore::getInt("startsCount3"), 2);
  Data::SaveData(3, true, 3);
  EXPECT_EQ(ProgressStore::getInt("isFinished3"), 1);
  EXPECT_EQ(ProgressStore::getInt("startsCount3"), 3);
  // A first save of zero stars still records the count.
  Data::SaveData(4, false, 0);
  // Zero is not above zero, so a rule that wrote only on a strictly higher count would never
  // create this key.
  EXPECT_TRUE(ProgressStore::hasKey("startsCount4"));
}

}  // namespace
}  // namespace kb
