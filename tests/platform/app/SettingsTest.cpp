// Settings as the game reads them: the shipped defaults, the player's file merged over them, and
// clear messages (never a crash, never lost defaults) for files a person got wrong.
#include "platform/app/Settings.h"
#include "platform/core/Catalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "../store/TempDir.h"

namespace kb {
namespace {

namespace fs = std::filesystem;

// Writes settings files, loads them through Settings and checks both the values read back and the
// messages sent to stderr. The fixture gives a test its own directory with a defaults file and a
// player's file, and loadBoth() loads the pair and returns the messages. Settings is reached
// through static calls, so its values are shared by the whole process, and a test has to load its
// own files before it reads anything. Other tests go through Settings::load and userFile(), where
// environment variables decide which player's file is used.
struct SettingsFiles : ::testing::Test {
  test::TempDir dir;
  fs::path defaults = dir.path() / "defaults.json";
  fs::path user = dir.path() / "user.json";

  // Replaces the whole file; the temporary stream closes with the statement, so the next load sees
  // the full text.
  void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

  // Loads and returns what went to stderr.
  std::string loadBoth() {
    ::testing::internal::CaptureStderr();
    Settings::loadFiles(defaults, user);
    return ::testing::internal::GetCapturedStderr();
  }
};

// XDG_CONFIG_HOME points at a directory that should not exist, which keeps the player's file of
// the machine running the test from changing the values. A missing player's file has to load
// without any message.
TEST(ShippedSettings, HoldTheDefaultsTheGameExpects) {
  ::setenv("XDG_CONFIG_HOME", "/nonexistent-kickbout-config", 1);
  ::testing::internal::CaptureStderr();
  Settings::load(kb::defaultAssetDir());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  // The fallback passed here is the opposite of the expected value, as with the flags below, so a
  // key missing from the shipped file fails the test instead of passing by its fallback.
  EXPECT_TRUE(Settings::flag("ads.enabled", false));
  EXPECT_EQ(Settings::text("ads.rewardedUnitId"), "Your_Android_VideoAd_Id");
  EXPECT_FALSE(Settings::text("ads.bannerUnitId").empty());
  EXPECT_FALSE(Settings::text("ads.interstitialUnitId").empty());
  EXPECT_FALSE(Settings::text("leaderboard.id").empty());
  EXPECT_EQ(Settings::text("privacyPolicyUrl").rfind("https://", 0), 0u);
  EXPECT_FALSE(Settings::flag("window.fullscreen", true));
  EXPECT_FALSE(Settings::flag("controls.leftHanded", true));
  EXPECT_TRUE(Settings::has("player.name"));
  EXPECT_EQ(Settings::text("player.name", "x"), "");
  const std::pair<const char*, double> numbers[] = {
      {"ads.fillRate", 0.9}, {"ads.latencySeconds", 0.5}, {"audio.master", 1.0}, {"audio.music", 0.8},
      {"audio.effects", 1.0}, {"window.width", 1280}, {"window.height", 720},
  };
  // No expected number is negative, so the fallback of -1 gives away a missing key.
  for (const auto& [key, value] : numbers) EXPECT_DOUBLE_EQ(Settings::number(key, -1), value) << key;
}

TEST_F(SettingsFiles, ThePlayersFileIsMergedOverTheDefaults) {
  write(defaults, R"({"ads": {"enabled": true, "bannerUnitId": "b", "interstitialUnitId": "i"},
                      "window": {"width": 1280, "height": 720, "fullscreen": false}})");
  // The merge goes value by value, not section by section: this "window" has no height, and 720
  // must still come through from the defaults.
  write(user, R"({"ads": {"bannerUnitId": "mine"}, "window": {"width": 1920, "fullscreen": true}})");
  EXPECT_EQ(loadBoth(), "");
  EXPECT_EQ(Settings::text("ads.bannerUnitId"), "mine");
  EXPECT_EQ(Settings::text("ads.interstitialUnitId"), "i");
  EXPECT_TRUE(Settings::flag("ads.enabled"));
  EXPECT_DOUBLE_EQ(Settings::number("window.width"), 1920);
  EXPECT_DOUBLE_EQ(Settings::number("window.height"), 720);
  EXPECT_TRUE(Settings::flag("window.fullscreen"));
}

TEST_F(SettingsFiles, GettersGiveTheirDefaultForAbsentKeysAndOtherTypes) {
  write(defaults, R"({"ads": {"enabled": true, "fillRate": 0.9, "bannerUnitId": "b"}})");
  loadBoth();
  // A number is not turned into text, nor text into a number: a value of another type counts as
  // absent and gives the caller's fallback.
  EXPECT_EQ(Settings::text("ads.fillRate", "d"), "d");
  EXPECT_DOUBLE_EQ(Settings::number("ads.bannerUnitId", 3), 3);
  EXPECT_FALSE(Settings::flag("ads.fillRate", false));
  EXPECT_DOUBLE_EQ(Settings::number("ads.missing", 7), 7);
  // A path that runs on past a string finds nothing, and one that stops at a whole section, as on
  // the next line, finds no text.
  EXPECT_EQ(Settings::text("ads.bannerUnitId.deeper", "d"), "d");
  EXPECT_EQ(Settings::text("ads", "d"), "d");
  EXPECT_EQ(Settings::text("", "d"), "d");
  EXPECT_FALSE(Settings::has("ads.missing"));
}

TEST_F(SettingsFiles, AFileSomeoneGotWrongIsNamedAndTheValuesBeforeItAreKept) {
  write(defaults, R"({"window": {"fullscreen": false, "width": 1280}, "player": {"name": ""}})");
  struct Case {
    const char* name;
    std::string userText;
    std::string mustSay;
  };
  // The first two texts do not parse and the third is not an object, so nothing can be taken from
  // them. The last two parse and hold one value of the wrong type next to a good width; only the
  // bad value may be dropped.
  const Case cases[] = {
      {"not JSON", R"({"window": {"width": 1920,}})", "not valid JSON"},
      {"cut short", R"({"window": {"width": 19)", "not valid JSON"},
      {"not an object", R"([1, 2, 3])", "one JSON object"},
      {"wrong type", R"({"window": {"fullscreen": "yes", "width": 1920}})", "window.fullscreen must be boolean"},
      {"object for a value", R"({"player": {"name": {"first": "A"}}, "window": {"width": 1920}})", "player.name must be string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write(user, c.userText);
    // Each load starts again from the defaults, so one case leaves nothing behind for the next.
    const std::string err = loadBoth();
    // The message has to carry both the file's path and the reason, so that the player knows what
    // to mend and where.
    EXPECT_NE(err.find(user.string()), std::string::npos) << err;
    EXPECT_NE(err.find(c.mustSay), std::string::npos) << err;
    // The fallback is true and the default file says false, so false here proves that the default
    // survived the faulty file.
    EXPECT_FALSE(Settings::flag("window.fullscreen", true));
    EXPECT_EQ(Settings::text("player.name", "x"), "");
  }
  // The parts of a file that were right still count.
  EXPECT_DOUBLE_EQ(Settings::number("window.width"), 1920);
}

TEST_F(SettingsFiles, BrokenOrMissingDefaultsLeaveTheGettersDefaultsAndStillTakeTheUserFile) {
  write(defaults, "{ \"ads\": ");
  write(user, R"({"ads": {"enabled": false}})");
  std::string err = loadBoth();
  EXPECT_NE(err.find(defaults.string()), std::string::npos) << err;
  // The player's false wins over the fallback even though no defaults were read that could tell
  // the key's type.
  EXPECT_FALSE(Settings::flag("ads.enabled", true));
  // Neither file gives a width, so the getter is left with its fallback.
  EXPECT_DOUBLE_EQ(Settings::number("window.width", 800), 800);

  fs::remove(defaults);
  fs::remove(user);
  err = loadBoth();
  // Missing defaults are reported as broken ones are, whereas a missing player's file is accepted
  // silently.
  EXPECT_NE(err.find(defaults.string()), std::string::npos) << err;
  // The earlier load had set this to false; getting the fallback shows that a new load drops the
  // old values.
  EXPECT_TRUE(Settings::flag("ads.enabled", true));
}

TEST_F(SettingsFiles, AnUnknownKeyInThePlayersFileIsPointedOut) {
  write(defaults, R"({"window": {"fullscreen": false}})");
  write(user, R"({"window": {"fulscreen": true}})");
  const std::string err = loadBoth();
  EXPECT_NE(err.find("window.fulscreen is not a known setting"), std::string::npos) << err;
  // The misspelt key must not be taken for the real one, which keeps its default.
  EXPECT_FALSE(Settings::flag("window.fullscreen", true));
}

// Follows the XDG base directory rules: only an absolute XDG_CONFIG_HOME is used, and the other
// cases fall back to .config under HOME.
TEST(SettingsUserFile, IsLookedForInTheConfigHomeOfTheUser) {
  struct Case {
    const char* xdg;  // nullptr: unset
    fs::path expected;
  };
  const Case cases[] = {
      {"/cfg", "/cfg/kickbout/settings.json"},
      {nullptr, "/home/p/.config/kickbout/settings.json"},
      {"", "/home/p/.config/kickbout/settings.json"},
      {"relative", "/home/p/.config/kickbout/settings.json"},
  };
  ::setenv("HOME", "/home/p", 1);
  for (const Case& c : cases) {
    // A null pointer cannot be passed to setenv, so the unset case needs a call of its own.
    if (c.xdg) ::setenv("XDG_CONFIG_HOME", c.xdg, 1); else ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(Settings::userFile(), c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(SettingsLoad, ReadsTheUserFileFromTheConfigHome) {
  test::TempDir dir;
  // An ofstream does not create directories, so both must be there before the files are written.
  fs::create_directories(dir.path() / "assets");
  fs::create_directories(dir.path() / "config" / "kickbout");
  std::ofstream(dir.path() / "assets" / "settings.json") << R"({"audio": {"music": 0.8}})";
  std::ofstream(dir.path() / "config" / "kickbout" / "settings.json") << R"({"audio": {"music": 0.25}})";
  ::setenv("XDG_CONFIG_HOME", (dir.path() / "config").c_str(), 1);
  // Only the asset directory is passed in; the player's file is found through the variable set
  // above, and its 0.25 wins over 0.8.
  Settings::load(dir.path() / "assets");
  EXPECT_DOUBLE_EQ(Settings::number("audio.music"), 0.25);
}

}  // namespace
}  // namespace kb

namespace kb {
namespace {

// The settings screen's side: a change is there at once, is kept in the player's own file (only
// the player's values), and a file that could not be read is named and set aside, never lost.
TEST_F(SettingsFiles, ChangesAreKeptInThePlayersFileAndABrokenOneIsSetAsideNotOverwritten) {
  write(defaults, R"({"controls": {"leftHanded": false}, "audio": {"music": 0.8, "effects": 1.0}})");
  write(user, R"({"audio": {"music": 0.5}})");
  loadBoth();
  EXPECT_EQ(Settings::problem(), "");
  // Taken before the change, because the test asks only that the number grows, not by how much.
  const unsigned before = Settings::revision();
  Settings::setFlag("controls.leftHanded", true);
  EXPECT_TRUE(Settings::flag("controls.leftHanded"));
  EXPECT_GT(Settings::revision(), before);
  std::string error;
  ASSERT_TRUE(Settings::saveUser(&error)) << error;
  std::ifstream in(user);
  const nlohmann::json saved = nlohmann::json::parse(in);
  // "effects" stands in the defaults only and must not be copied into the player's file, or later
  // changes to the shipped value would no longer reach this player. Comparing parsed JSON leaves
  // key order and spacing free.
  EXPECT_EQ(saved, nlohmann::json::parse(R"({"audio": {"music": 0.5}, "controls": {"leftHanded": true}})"));
  // Reads the file back, so the checks below test what was saved and not what was still in memory.
  loadBoth();
  EXPECT_TRUE(Settings::flag("controls.leftHanded"));
  EXPECT_DOUBLE_EQ(Settings::number("audio.music"), 0.5);

  // A broken file: the defaults stand, the problem is named, and the next save keeps the old text.
  write(user, R"({"audio": {"music": 0.3,}})");
  const std::string err = loadBoth();
  // Neither the 0.3 of the broken text nor the 0.5 of the earlier load may show; the value falls
  // back to the default.
  EXPECT_DOUBLE_EQ(Settings::number("audio.music"), 0.8);
  EXPECT_NE(Settings::problem().find(user.string()), std::string::npos) << Settings::problem();
  EXPECT_NE(Settings::problem().find("not valid JSON"), std::string::npos);
  Settings::setNumber("audio.effects", 0.4);
  ASSERT_TRUE(Settings::saveUser(&error)) << error;
  // The suffix is added to the full name, giving user.json.broken beside the new user.json.
  std::ifstream old(user.string() + ".broken");
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::string oldText((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
  EXPECT_EQ(oldText, R"({"audio": {"music": 0.3,}})");
  loadBoth();
  // A good load clears the problem left by the earlier one.
  EXPECT_EQ(Settings::problem(), "");
  EXPECT_DOUBLE_EQ(Settings::number("audio.effects"), 0.4);
}

}  // namespace
}  // namespace kb
