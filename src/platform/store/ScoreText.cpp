/*
 * Turns score texts into 32-bit integers and adds scores without wrapping; unreadable input
 * becomes 0 instead of an error.
 */
#include "platform/store/ScoreText.h"

#include <charconv>
#include <limits>

#include "platform/store/ProgressStore.h"

namespace kb {

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

std::int32_t scoreFromText(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  // from_chars takes a '-' but not a '+'; after a '+' only digits may follow.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // Without this check "+-5" would lose its plus and be read as -5.
    if (!text.empty() && text.front() == '-') return 0;
  }
  const std::size_t firstDigit = (!text.empty() && text.front() == '-') ? 1 : 0;
  if (text.size() <= firstDigit) return 0;
  std::int32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
  // "12abc" stops before the end and "9999999999" is out of range; both give 0.
  if (ec != std::errc() || ptr != end) return 0;
  return value;
}

std::int32_t addScores(std::int32_t score, std::int32_t points) {
  // Summed in 64 bits, so 2147483647 + 1 is clamped, not overflowed.
  const std::int64_t sum = static_cast<std::int64_t>(score) + points;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

std::int32_t readStoredScore(const std::string& key) {
  const std::string text = ProgressStore::getString(key);
  // getString() gives "" for integer and absent keys alike; getInt() then tells them apart.
  if (!text.empty()) return scoreFromText(text);
  return ProgressStore::getInt(key);
}

}  // namespace kb
