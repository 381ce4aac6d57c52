#pragma once
// Rich text for labels: <b>..</b>, <color=#rrggbb>..</color> (also #rrggbbaa and the names red,
// green, blue, yellow, white, black, grey, orange) and <size=N>..</size>, nested freely. The text
// becomes runs of one style each, in order, for the renderer.
//
// Forgiving by design, since label texts are written by hand: a tag that is not understood, or a
// closing tag that does not close the innermost open one, is shown as plain text; tags left open
// at the end simply run to the end.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace kb {

class Label;

struct TextStyle {
  bool bold = false;
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  float size = 32.0f;
  bool operator==(const TextStyle&) const = default;
};

struct TextRun {
  std::string text;
  TextStyle style;
};

std::vector<TextRun> parseRichText(std::string_view text, const TextStyle& base);
// A label's runs: parsed when it is rich text, else its whole text in its own style.
std::vector<TextRun> labelRuns(const Label& label);
// The text without its tags (what the player reads).
std::string plainText(std::string_view text);

}  // namespace kb
