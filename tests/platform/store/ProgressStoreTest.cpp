// What the game reads back from the progress store: typed values, absent keys, cross-type reads
// and erasing, the same whether the store lives in a file or (never opened) in memory.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/store/ProgressStore.h"
#include "TempDir.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

enum class Backend { NeverOpened, File };

// Each TEST_P below runs once per backend with the same expectations, so a difference between file
// and memory shows up as a failure of one instance.
struct StoreValues : ::testing::TestWithParam<Backend> {
  test::TempDir dir;
  void SetUp() override {
    if (GetParam() == Backend::File) ProgressStore::open(dir.path() / "progress.db");
  }
  // The store is static and outlives the fixture. Closing it here comes before the destructor of
  // dir deletes the folder, and the tests that count entries exactly need to start without
  // leftovers.
  void TearDown() override { ProgressStore::close(); }
};

TEST_P(StoreValues, TypedValuesReadBackAndAbsentKeysReadTheDefault) {
  ProgressStore::setInt("Level2", 1);
  // Both ends of the 32-bit range have to come back without being clipped or changing sign.
  ProgressStore::setInt("min", INT32_MIN);
  ProgressStore::setInt("max", INT32_MAX);
  ProgressStore::setString("HighScore", "1200");
  ProgressStore::setString("0", "");
  ProgressStore::setString("name", "Kämpfer \"1\"\n");

  EXPECT_EQ(ProgressStore::getInt("Level2"), 1);
  EXPECT_EQ(ProgressStore::getInt("min"), INT32_MIN);
  EXPECT_EQ(ProgressStore::getInt("max"), INT32_MAX);
  EXPECT_EQ(ProgressStore::getString("HighScore"), "1200");
  EXPECT_EQ(ProgressStore::getString("name"), "Kämpfer \"1\"\n");
  // A stored empty text is a value, not an absent key.
  EXPECT_TRUE(ProgressStore::hasKey("0"));
  EXPECT_EQ(ProgressStore::getString("0", "fallback"), "");

  // Keys are compared exactly, letter case included.
  EXPECT_FALSE(ProgressStore::hasKey("level2"));
  EXPECT_EQ(ProgressStore::getInt("level2"), 0);
  // The caller's default is returned only because the key is absent; without one, an int reads 0
  // and a string reads empty.
  EXPECT_EQ(ProgressStore::getInt("level2", 7), 7);
  EXPECT_EQ(ProgressStore::getString("Level3"), "");
  EXPECT_EQ(ProgressStore::getString("Level3", "none"), "none");
}

TEST_P(StoreValues, CrossTypeReadsGiveZeroOrEmptyAndAWriteReplacesTheType) {
  ProgressStore::setString("HighScore", "1200");
  ProgressStore::setInt("score", 100);
  // The key exists, so the default of 5 is not used: text read as an int gives 0, even though
  // "1200" would parse as a number.
  EXPECT_EQ(ProgressStore::getInt("HighScore", 5), 0);
  EXPECT_EQ(ProgressStore::getString("score", "x"), "");

  // Each key has one value of one type. Writing text over the int 100 makes the int read 0, and
  // the reverse holds for HighScore.
  ProgressStore::setString("score", "text now");
  EXPECT_EQ(ProgressStore::getInt("score"), 0);
  EXPECT_EQ(ProgressStore::getString("score"), "text now");
  ProgressStore::setInt("HighScore", 3);
  EXPECT_EQ(ProgressStore::getInt("HighScore"), 3);
  EXPECT_EQ(ProgressStore::getString("HighScore"), "");

  // Two keys written twice each leave two entries, not four. HighScore is expected first; it was
  // written first and 'H' also sorts before 's' by byte value.
  const auto entries = ProgressStore::all();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].key, "HighScore");
  EXPECT_TRUE(entries[0].isInt);
  EXPECT_EQ(entries[0].intValue, 3);
  EXPECT_EQ(entries[1].key, "score");
  EXPECT_FALSE(entries[1].isInt);
  EXPECT_EQ(entries[1].textValue, "text now");
}

TEST_P(StoreValues, DeleteKeyRemovesOnlyThatKeyAndDeleteAllEmptiesTheStore) {
  for (int n = 1; n <= 16; ++n) ProgressStore::setInt("Level" + std::to_string(n), 1);
  ProgressStore::setString("0", "42");
  // A key that looks like SQL stays a key.
  const std::string odd = "x'); DELETE FROM progress; --";
  // If the key were pasted into a statement, its quote would end the literal and the DELETE could
  // run, so the other keys are checked as well as this one.
  ProgressStore::setInt(odd, 9);

  for (int n = 1; n <= 15; ++n) ProgressStore::deleteKey("Level" + std::to_string(n));
  // Deleting an absent key changes nothing.
  ProgressStore::deleteKey("never written");
  EXPECT_FALSE(ProgressStore::hasKey("Level1"));
  EXPECT_EQ(ProgressStore::getInt("Level15"), 0);
  EXPECT_EQ(ProgressStore::getInt("Level16"), 1);
  EXPECT_EQ(ProgressStore::getString("0"), "42");
  EXPECT_EQ(ProgressStore::getInt(odd), 9);
  // 18 keys were written (16 levels, "0" and the odd one) and 15 deleted, leaving Level16, "0" and
  // the odd one.
  EXPECT_EQ(ProgressStore::all().size(), 3u);

  ProgressStore::deleteAll();
  EXPECT_TRUE(ProgressStore::all().empty());
  EXPECT_FALSE(ProgressStore::hasKey("Level16"));
  // The emptied store still takes writes, without being opened again.
  ProgressStore::setInt("Level1", 1);
  EXPECT_EQ(ProgressStore::getInt("Level1"), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreValues, ::testing::Values(Backend::NeverOpened, Backend::File),
                         [](const auto& info) { return info.param == Backend::File ? "File" : "NeverOpened"; });

// Without the fixture nothing opens a store here, so the value can only come from memory, and no
// warning may be printed.
TEST(StoreWithoutOpen, WorksSilentlyInMemory) {
  ::testing::internal::CaptureStderr();
  ProgressStore::setInt("Level1", 1);
  const int value = ProgressStore::getInt("Level1");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(ProgressStore::isOpen());
  EXPECT_EQ(err, "");
}

// XDG_DATA_HOME counts only when it is an absolute path. Unset, empty or relative, it gives way to
// .local/share under HOME.
TEST(StoreDefaultDirectory, FollowsTheDataHomeOfTheUser) {
  struct Case {
    const char* xdg;  // nullptr: unset
    const char* home;
    fs::path expected;
  };
  const Case cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/kickbout"},
      {nullptr, "/home/p", "/home/p/.local/share/kickbout"},
      {"", "/home/p", "/home/p/.local/share/kickbout"},
      {"relative/dir", "/home/p", "/home/p/.local/share/kickbout"},
  };
  for (const Case& c : cases) {
    // setenv has no value that means unset, so a null case has to remove the variable; an empty
    // string would be a different case.
    if (c.xdg) ::setenv("XDG_DATA_HOME", c.xdg, 1); else ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", c.home, 1);
    EXPECT_EQ(ProgressStore::defaultDirectory(), c.expected) << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
  }
}

}  // namespace
}  // namespace kb
