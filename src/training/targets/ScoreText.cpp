/*
 * Parsing trims blanks, allows one sign and requires the digits to reach the end of the text;
 * adding works in 64 bits and then clamps.
 */
#include "training/targets/ScoreText.h"

#include <charconv>
#include <limits>

namespace kb {

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

std::int32_t parseScore(const std::string& text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isSpace(text[begin])) ++begin;
  while (end > begin && isSpace(text[end - 1])) --end;
  if (begin < end && text[begin] == '+') {  // from_chars takes '-' but not '+'
    ++begin;
    // Without this test "+-5" would lose its plus and be read as -5.
    if (begin < end && text[begin] == '-') return 0;
  }
  if (begin == end) return 0;
  std::int32_t value = 0;
  const char* first = text.data() + begin;
  const char* last = text.data() + end;
  const auto [ptr, ec] = std::from_chars(first, last, value, 10);
  // "12abc" stops at the 'a', short of last, and "3000000000" reports a range error; both give 0.
  if (ec != std::errc() || ptr != last) return 0;
  return value;
}

std::int32_t addScores(std::int32_t score, std::int32_t points) {
  // 2147483647 + 500 does not fit in 32 bits; here it becomes 2147484147 and is then held at
  // 2147483647.
  const std::int64_t sum = static_cast<std::int64_t>(score) + points;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

}  // namespace kb
