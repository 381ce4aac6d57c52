#pragma once
// The one table of score texts and the numbers they read as, shared by the tests of every
// place that reads a score text (the career's stored high score, the training spawners' labels).
#include <cstdint>

namespace kb::test {

struct ScoreTextCase {
  const char* text;
  std::int32_t value;
};

inline constexpr ScoreTextCase kScoreTextCases[] = {
    {"1000", 1000},      {"0", 0},           {"-25", -25},        {"+7", 7},
    {" 42\n", 42},       {"\t-3 ", -3},      {"007", 7},          {"2147483647", 2147483647},
    {"-2147483648", -2147483647 - 1},
    {"", 0},             {"-", 0},           {"+", 0},            {"+-5", 0},
    {"-+5", 0},          {"--5", 0},         {"12abc", 0},        {"abc", 0},
    {"1 000", 0},        {"1,000", 0},       {"12.5", 0},         {"0x10", 0},
    {"2147483648", 0},   {"-2147483649", 0}, {"99999999999999999999", 0},
};

}  // namespace kb::test
