// Rich-text labels become runs of one style each.
#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "platform/ui/RichText.h"

namespace kb {
namespace {

const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};

// Writes each run as "[text|marks]", a mark appearing only where the style differs from plain
// white at size 20, so the base style in the cases must be exactly that. Green alone stands for
// the colour: #ff8000 gives c128, #00ff00 c255 and red c0.
std::string describe(const std::vector<TextRun>& runs) {
  std::string out;
  for (const auto& r : runs) {
    out += "[" + r.text + "|";
    if (r.style.bold) out += "b";
    if (r.style.color != kWhite) out += "c" + std::to_string(static_cast<int>(r.style.color.g * 255));
    if (r.style.size != 20.0f) out += "s" + std::to_string(static_cast<int>(r.style.size));
    out += "]";
  }
  return out;
}

TEST(RichText, TagsNestAndUnknownOrStrayTagsStayText) {
  const TextStyle base{false, kWhite, 20.0f};
  struct Case {
    const char* text;
    const char* runs;
  };
  // In the nested row "b" is bold, green and size 10 at once; closing the inner two tags leaves
  // "c" with bold alone.
  const Case cases[] = {
      {"plain", "[plain|]"},
      {"Score <b>250</b>!", "[Score |][250|b][!|]"},
      {"<color=#ff8000>Hot</color> <size=40>big</size>", "[Hot|c128][ |][big|s40]"},
      {"<b><size=10>a<color=#00ff00>b</color></size>c</b>", "[a|bs10][b|bc255s10][c|b]"},
      {"<color=red>ko", "[ko|c0]"},                    // left open: runs to the end
      {"1 < 2 <i>x</i>", "[1 < 2 <i>x</i>|]"},          // not a tag we know
      {"<b>a</size>b</b>", "[a</size>b|b]"},            // does not close the open tag
      {"<color=#zzzzzz>x</color>", "[<color=#zzzzzz>x</color>|]"},
      {"<size=-3>x</size>", "[<size=-3>x</size>|]"},
      {"a <b", "[a <b|]"},
  };
  for (const auto& k : cases) EXPECT_EQ(describe(parseRichText(k.text, base)), k.runs) << k.text;
}

TEST(RichText, LabelsUseTheirOwnStyleAndPlainTextDropsTags) {
  Label l;
  l.text = "<color=#ff0000>HIGH</color> 10";
  l.fontSize = 20.0f;
  auto runs = labelRuns(l);  // not rich text: tags show as written
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].text, l.text);
  l.richText = true;
  // The same text now splits in two: "HIGH" in red, then " 10" back in the label's own style,
  // whose size comes from fontSize.
  runs = labelRuns(l);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].style.color, kRed);
  EXPECT_EQ(runs[1].style.size, 20.0f);
  EXPECT_EQ(plainText(l.text), "HIGH 10");
}

}  // namespace
}  // namespace kb
