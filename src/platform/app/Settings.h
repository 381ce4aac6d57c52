#pragma once
// The game's settings outside the scenes: ad unit and leaderboard identifiers, the privacy-policy
// address, audio volumes, window mode. assets/settings.json holds the defaults; the player's own
// file ($XDG_CONFIG_HOME/kickbout/settings.json, else ~/.config/kickbout/settings.json) is merged
// over them object by object.
//
// Keys are dotted paths ("ads.bannerUnitId"). A getter gives its default argument when the key is
// absent or holds another type. A malformed file, or a user value whose type differs from the
// default's, is reported on stderr naming the file, and the values before it are kept.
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
};

}  // namespace kb
