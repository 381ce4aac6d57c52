#include "platform/core/Log.h"

#include <cstdio>
#include <deque>

namespace kb {
namespace {
// The newest lines kept for readers (tests, the console): at most 8,192 of them and 4 MB, a
// line cut at 4 KB, so a long headless run's log never shows as growing memory, whatever the
// game writes to it (a score text of a megabyte logged at every visit of a screen).
constexpr std::size_t kKeep = 8192;
constexpr std::size_t kKeepBytes = 4u << 20;
struct LogState {
  std::vector<std::string> lines;
  std::size_t bytes = 0;
  std::size_t dropped = 0;
  bool echo = false;
};

// Longer lines keep their start and say how much was cut (never inside a UTF-8 character).
std::string capped(std::string_view line) {
  if (line.size() <= Log::kMaxLineBytes) return std::string(line);
  std::size_t cut = Log::kMaxLineBytes;
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xc0) == 0x80) --cut;
  return std::string(line.substr(0, cut)) + " ... (" + std::to_string(line.size() - cut) + " more bytes)";
}

void dropOldest(LogState& s, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) s.bytes -= s.lines[i].size();
  s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<long>(count));
  s.dropped += count;
}
LogState& state() {
  static LogState s;
  return s;
}
}  // namespace

void Log::write(std::string_view text) {
  auto& s = state();
  std::string line = capped(text);
  if (s.lines.size() >= kKeep) dropOldest(s, kKeep / 2);
  if (s.bytes + line.size() > kKeepBytes) {
    // Down to half the budget at once, so a run of long lines does not move the list every time.
    std::size_t count = 0, freed = 0;
    while (count < s.lines.size() && s.bytes - freed + line.size() > kKeepBytes / 2) freed += s.lines[count++].size();
    dropOldest(s, count);
  }
  if (s.echo) std::fprintf(stderr, "[log] %s\n", line.c_str());
  s.bytes += line.size();
  s.lines.push_back(std::move(line));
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
  s.bytes = 0;
}

}  // namespace kb
