#pragma once
// The development log: plain lines for developers, never shown to the player. Kept in memory so
// tests and the automation console can read what was written; echoed to stderr when verbose.
#include <string>
#include <string_view>
#include <vector>

namespace kb {

class Log {
 public:
  static void write(std::string_view line);
  static void setEcho(bool echo);
  // Every line since the process started (bounded: the oldest lines are dropped past a limit).
  static const std::vector<std::string>& lines();
  // Total number of lines ever written, so readers can take "lines since N".
  static std::size_t written();
  static std::vector<std::string> since(std::size_t mark);
  static void clear();
};

}  // namespace kb
