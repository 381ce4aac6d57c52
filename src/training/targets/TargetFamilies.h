#pragma once
// The two kinds of training target. Strike targets make the fighter throw a random strike; curl
// targets all make it curl, are worth more, wear a random colour and leave a mark under "score".
#include <array>

namespace kb {

struct StrikeTargets {
  static constexpr const char* kTemplate = "ScoreBtns";
  static constexpr std::array<int, 5> kPoints{500, 75, 100, 125, 250};
  // "hook" stands twice, so a strike target hooks twice as often as it does anything else.
  static constexpr std::array<const char*, 5> kDances{"roundKick", "jabcross", "hook", "combo", "hook"};
  static constexpr bool kRandomColour = false;
  static constexpr bool kMarksScoreKey = false;
};

struct CurlTargets {
  static constexpr const char* kTemplate = "ScoreBtns 9";
  static constexpr std::array<int, 5> kPoints{500, 750, 1000, 1250, 2500};
  static constexpr std::array<const char*, 5> kDances{"curl", "curl", "curl", "curl", "curl"};
  static constexpr bool kRandomColour = true;
  static constexpr bool kMarksScoreKey = true;
};

}  // namespace kb
