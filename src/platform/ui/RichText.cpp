/*
 * Scans label text once from left to right, gathering characters in a pending buffer and cutting a
 * run whenever an accepted tag changes the style. Open tags sit on a stack, each with the complete
 * style inside it, so closing one simply falls back to the style around it. plainText uses the
 * same parser, so it drops exactly the tags that parseRichText accepts and keeps the refused ones
 * as text.
 */
#include "platform/ui/RichText.h"

#include <charconv>
#include <cstdlib>
#include <optional>

#include "platform/ui/Label.h"

namespace kb {
namespace {

std::optional<Color> parseColor(std::string_view v) {
  // A lone quote is its own front and back, so the size test keeps it from being stripped as a
  // pair.
  if (!v.empty() && v.front() == '"' && v.back() == '"' && v.size() >= 2) v = v.substr(1, v.size() - 2);
  struct Named {
    const char* name;
    Color c;
  };
  static const Named named[] = {{"red", {1, 0, 0, 1}},       {"green", {0, 0.5f, 0, 1}}, {"blue", {0, 0, 1, 1}},
                                {"yellow", {1, 0.92f, 0.016f, 1}}, {"white", {1, 1, 1, 1}}, {"black", {0, 0, 0, 1}},
                                {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"orange", {1, 0.65f, 0, 1}}};
  for (const auto& n : named)
    if (v == n.name) return n.c;
  if (v.size() != 7 && v.size() != 9) return std::nullopt;
  if (v[0] != '#') return std::nullopt;
  float parts[4] = {1, 1, 1, 1};
  // Pair i is at characters 1 + 2i and 2 + 2i: "#ff8000" gives 255, 128, 0, so about 1, 0.5, 0,
  // and alpha keeps its default of 1.
  for (std::size_t i = 0; i * 2 + 1 < v.size(); ++i) {
    unsigned value = 0;
    auto [p, ec] = std::from_chars(v.data() + 1 + i * 2, v.data() + 3 + i * 2, value, 16);
    // from_chars stops at a bad digit without an error, so "fg" would read as 15; the pointer test
    // refuses a half-read pair.
    if (ec != std::errc() || p != v.data() + 3 + i * 2) return std::nullopt;
    parts[i] = static_cast<float>(value) / 255.0f;
  }
  return Color(parts[0], parts[1], parts[2], parts[3]);
}

std::optional<float> parseSize(std::string_view v) {
  float value = 0.0f;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
  // The whole value must be a number: "40px" is refused because reading stops at the p.
  if (ec != std::errc() || p != v.data() + v.size() || value <= 0.0f) return std::nullopt;
  return value;
}

struct Open {
  std::string name;
  TextStyle style;  // the style inside the tag
};

}  // namespace

std::vector<TextRun> parseRichText(std::string_view text, const TextStyle& base) {
  std::vector<TextRun> runs;
  std::vector<Open> stack;
  std::string pending;
  auto style = [&]() -> const TextStyle& { return stack.empty() ? base : stack.back().style; };
  // Pending text takes the style on top of the stack, so this must run before each push or pop.
  // Equal neighbours merge: "a<b></b>b" ends as one run "ab".
  auto flush = [&] {
    if (pending.empty()) return;
    if (!runs.empty() && runs.back().style == style())
      runs.back().text += pending;
    else
      runs.push_back(TextRun{pending, style()});
    pending.clear();
  };

  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      pending += text[i++];
      continue;
    }
    const std::size_t close = text.find('>', i);
    if (close == std::string_view::npos) {
      pending += text.substr(i);
      break;
    }
    const std::string_view tag = text.substr(i + 1, close - i - 1);
    bool understood = false;
    if (!tag.empty() && tag[0] == '/') {
      const std::string_view name = tag.substr(1);
      if (!stack.empty() && stack.back().name == name) {
        flush();
        stack.pop_back();
        understood = true;
      }
    } else {
      const std::size_t eq = tag.find('=');
      const std::string_view name = tag.substr(0, eq);
      const std::string_view value = eq == std::string_view::npos ? std::string_view() : tag.substr(eq + 1);
      // Starts from the style in force, so a nested tag changes one property and keeps the rest:
      // <size=20> inside <b> is bold at 20.
      TextStyle next = style();
      if (name == "b" && eq == std::string_view::npos) {
        next.bold = true;
        understood = true;
      } else if (name == "color" && eq != std::string_view::npos) {
        if (auto c = parseColor(value)) {
          next.color = *c;
          understood = true;
        }
      } else if (name == "size" && eq != std::string_view::npos) {
        if (auto s = parseSize(value)) {
          next.size = *s;
          understood = true;
        }
      }
      if (understood) {
        flush();
        stack.push_back(Open{std::string(name), next});
      }
    }
    // A refused tag joins the pending text, brackets included, without a flush, so it does not
    // split the run.
    if (!understood) pending += text.substr(i, close - i + 1);
    i = close + 1;
  }
  flush();
  return runs;
}

std::vector<TextRun> labelRuns(const Label& label) {
  TextStyle base{false, label.color, label.fontSize};
  if (label.richText) return parseRichText(label.text, base);
  if (label.text.empty()) return {};
  return {TextRun{label.text, base}};
}

std::string plainText(std::string_view text) {
  std::string out;
  for (const auto& r : parseRichText(text, TextStyle{})) out += r.text;
  return out;
}

}  // namespace kb
