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

  // Where the session's saves stand, for the player to see.
  struct Status {
    enum class Kind {
      Saved,     // every write is in the file
      InMemory,  // a store in memory by choice (tests, tools, autoplay): nothing is meant to be kept
      NotSaved,  // the file cannot take writes now (full disk, read-only, unreadable)
    };
    Kind kind = Kind::InMemory;
    std::string problem;       // why, for NotSaved
    std::size_t unsaved = 0;   // changes of this session waiting for the file
  };

  // Opens (creating if needed) the store file through openStoreFile: a damaged or foreign file is
  // set aside (renamed with a timestamp, a message on stderr) and a new one started; a damaged log
  // is copied aside and what it still holds recovered. A file that cannot be written (or read)
  // now is left untouched: the game plays on with its values and saves once it can.
  static void open(const std::filesystem::path& file);
  static void openInMemory();
  static void close();
  static bool isOpen();
  // Where the store lives by default: $XDG_DATA_HOME/kickbout (or ~/.local/share/kickbout).
  static std::filesystem::path defaultDirectory();

  // Writes return true once the change is in the file (or in the chosen memory store). When the
  // file cannot take it, the change is kept for this session (reads see it), written with the
  // next write that succeeds, and false is returned.
  static bool setInt(const std::string& key, std::int32_t value);
  // Writes `value` unless the key holds `kept` when the write lands, also when another copy of the
  // game wrote it meanwhile: so a list that read its values a while ago never takes an unlock back.
  static bool setIntKeeping(const std::string& key, std::int32_t value, std::int32_t kept);
  static std::int32_t getInt(const std::string& key, std::int32_t defaultValue = 0);
  static bool setString(const std::string& key, const std::string& value);
  static std::string getString(const std::string& key, const std::string& defaultValue = "");
  static bool hasKey(const std::string& key);
  static bool deleteKey(const std::string& key);
  static bool deleteAll();
  // Every write is already committed; kept for game code that asks for an explicit save.
  static void save();
  static Status status();
  // Tries again to write what the file could not take (at most every two seconds; `now` forces
  // it). True when nothing is waiting.
  static bool retry(bool now = false);
  static std::vector<Entry> all();
};

}  // namespace kb
