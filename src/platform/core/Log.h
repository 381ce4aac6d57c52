#pragma once
// The development log: plain lines for developers, never shown to the player. Kept in memory so
// tests and the automation console can read what was written; echoed to stderr when verbose.
#include <string>
#include <string_view>
#include <vector>

namespace kb {

class Log {
 public:
  // A longer line is kept (and echoed) cut to this length, with how much was cut.
  static constexpr std::size_t kMaxLineBytes = 4096;
  static void write(std::string_view line);
  static void setEcho(bool echo);
  // The newest lines (bounded in count and bytes: the oldest are dropped past the limits).
  static const std::vector<std::string>& lines();
  // Total number of lines ever written, so readers can take "lines since N".
  static std::size_t written();
  static std::vector<std::string> since(std::size_t mark);
  static void clear();
};

}  // namespace kb
