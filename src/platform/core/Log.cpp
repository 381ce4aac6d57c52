#include "platform/core/Log.h"

#include <cstdio>
#include <deque>

namespace kb {
namespace {
// The newest lines kept for readers (tests, the console): between 4,096 and 8,192 of them, a few
// hundred kilobytes, so a long headless run's log never shows as growing memory.
constexpr std::size_t kKeep = 8192;
struct LogState {
  std::vector<std::string> lines;
  std::size_t dropped = 0;
  bool echo = false;
};
LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

void Log::write(std::string_view line) {
  auto& s = state();
  if (s.lines.size() >= kKeep) {
    const std::size_t drop = kKeep / 2;
    s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<long>(drop));
    s.dropped += drop;
  }
  s.lines.emplace_back(line);
  if (s.echo) std::fprintf(stderr, "[log] %.*s\n", static_cast<int>(line.size()), line.data());
}

void Log::setEcho(bool echo) { state().echo = echo; }
const std::vector<std::string>& Log::lines() { return state().lines; }
std::size_t Log::written() { return state().dropped + state().lines.size(); }

std::vector<std::string> Log::since(std::size_t mark) {
  auto& s = state();
  std::vector<std::string> out;
  std::size_t first = mark > s.dropped ? mark - s.dropped : 0;
  for (std::size_t i = first; i < s.lines.size(); ++i) out.push_back(s.lines[i]);
  return out;
}

void Log::clear() {
  auto& s = state();
  s.dropped += s.lines.size();
  s.lines.clear();
}

}  // namespace kb
