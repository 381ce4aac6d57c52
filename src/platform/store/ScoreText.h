#pragma once
// Scores live as decimal text in labels and in text keys of the progress store. Every place that
// adds or compares such a text, or logs it as a number, reads it through here, so a text means the
// same number in the career and in training.
#include <cstdint>
#include <string>
#include <string_view>

namespace kb {

// The value of a score text: one optional sign ('+' or '-') and one or more ASCII digits,
// optionally surrounded by spaces, tabs or line breaks, within the 32-bit signed range. Anything
// else (empty, "+-5", "12abc", "1 000", "9999999999", a stray word in a hand-edited or damaged
// store) reads as 0, so a damaged label or key costs the score, not the game.
std::int32_t scoreFromText(std::string_view text);

// The sum of a score and a bonus as it is written back, held at the 32-bit limits.
std::int32_t addScores(std::int32_t score, std::int32_t points);

// The integer read of a store key that may hold a score text: a text value is parsed as above,
// an integer value is returned as it is, an absent key reads 0.
std::int32_t readStoredScore(const std::string& key);

}  // namespace kb
