#pragma once
// The persistent key-value store of the game's progress: text keys, 32-bit integer or text
// values, kept in SQLite (WAL) so a write that returned survives the process being killed.
//
// The game uses the static calls below, which act on the process's open store. An absent key
// reads 0 or the empty text; an int read of a text key reads 0 and a text read of an int key
// reads the empty text.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kb {

class ProgressStore {
 public:
  struct Entry {
    std::string key;
    bool isInt = true;
    std::int32_t intValue = 0;
    std::string textValue;
  };

  // Opens (creating if needed) the store file. A corrupt or unreadable file is set aside
  // (renamed with a timestamp, a message on stderr) and an empty store is started in its place;
  // when even that is impossible the store runs in memory and says that progress will not be kept.
  static void open(const std::filesystem::path& file);
  static void openInMemory();
  static void close();
  static bool isOpen();
  // Where the store lives by default: $XDG_DATA_HOME/kickbout (or ~/.local/share/kickbout).
  static std::filesystem::path defaultDirectory();

  static void setInt(const std::string& key, std::int32_t value);
  static std::int32_t getInt(const std::string& key, std::int32_t defaultValue = 0);
  static void setString(const std::string& key, const std::string& value);
  static std::string getString(const std::string& key, const std::string& defaultValue = "");
  static bool hasKey(const std::string& key);
  static void deleteKey(const std::string& key);
  static void deleteAll();
  // Every write is already committed; kept for game code that asks for an explicit save.
  static void save();
  static std::vector<Entry> all();
};

}  // namespace kb
