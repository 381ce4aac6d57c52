#pragma once
// The game's settings outside the scenes: ad unit and leaderboard identifiers, the privacy-policy
// address, audio volumes, window mode. assets/settings.json holds the defaults; the player's own
// file ($XDG_CONFIG_HOME/kickbout/settings.json, else ~/.config/kickbout/settings.json) is merged
// over them object by object.
//
// Keys are dotted paths ("ads.bannerUnitId"). A getter gives its default argument when the key is
// absent or holds another type. A malformed file, or a user value whose type differs from the
// default's, is reported on stderr naming the file, and the values before it are kept; problem()
// names it for the settings screen.
//
// The settings screen changes values with set…() (at once, for everything that reads them) and
// keeps them with saveUser(), which writes only the player's own values to the user file. A user
// file that could not be read is first set aside beside it as settings.json.broken, so hand edits
// are never lost to a save.
#include <filesystem>
#include <string>

namespace kb {

class Settings {
 public:
  // Replaces what was loaded before. `assetDir` is the folder holding settings.json.
  static void load(const std::filesystem::path& assetDir);
  // As load(), with the user file given explicitly (empty: none).
  static void loadFiles(const std::filesystem::path& defaultsFile, const std::filesystem::path& userFile);
  // Where the player's own settings file is looked for.
  static std::filesystem::path userFile();

  static std::string text(const std::string& key, const std::string& defaultValue = "");
  static double number(const std::string& key, double defaultValue = 0.0);
  static bool flag(const std::string& key, bool defaultValue = false);
  static bool has(const std::string& key);
  // Everything loaded, as indented JSON (for the automation console and bug reports).
  static std::string dump();

  static void setFlag(const std::string& key, bool value);
  static void setNumber(const std::string& key, double value);
  // Writes the player's values to the user file read at load; false (with `error`) if it cannot.
  static bool saveUser(std::string* error = nullptr);
  // What was wrong with the files at the last load ("" when nothing was).
  static std::string problem();
  // Goes up at every change, so readers can apply changed settings at once.
  static unsigned revision();
};

}  // namespace kb
