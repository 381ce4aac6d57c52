#pragma once
// Scores live as decimal text in labels and in the progress store. Reading one never fails: a
// text that is not a whole decimal number in the 32-bit range (empty, "12abc", a stray word from
// an old save) reads as 0, so a damaged label or key costs the score, not the game.
#include <cstdint>
#include <string>

namespace kb {

std::int32_t parseScore(const std::string& text);
// The sum of a score and a bonus as it is written back, held at the 32-bit limits.
std::int32_t addScores(std::int32_t score, std::int32_t points);

}  // namespace kb
