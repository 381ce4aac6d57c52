/*
 * Decides from the scene's text rules whether two named layers meet. The rules are parsed anew on
 * each query, so an edit takes effect without any cached state here; a rule that fails to parse is
 * skipped by the query and listed separately as a message. An ignore rule bars one pair, an only
 * rule bars whatever it does not list, and either one is enough to keep two layers apart.
 */
#include "platform/physics/CollisionLayers.h"

#include <algorithm>
#include <optional>


namespace kb {
namespace {

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Blank pieces are dropped, so "A,, B" gives {A, B} and an empty string gives an empty list.
std::vector<std::string> splitList(const std::string& s) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= s.size()) {
    const auto comma = s.find(',', start);
    const std::string part = trim(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!part.empty()) out.push_back(part);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// "A, B" -> {A, B}
std::optional<std::pair<std::string, std::string>> ignoreRule(const std::string& rule) {
  auto names = splitList(rule);
  if (names.size() != 2) return std::nullopt;
  return std::make_pair(names[0], names[1]);
}

// "A: B, C" -> {A, [B, C]}
std::optional<std::pair<std::string, std::vector<std::string>>> onlyRule(const std::string& rule) {
  const auto colon = rule.find(':');
  if (colon == std::string::npos) return std::nullopt;
  std::string layer = trim(rule.substr(0, colon));
  if (layer.empty()) return std::nullopt;
  // "A:" with nothing after the colon is readable and gives an empty list: A then meets no layer.
  return std::make_pair(layer, splitList(rule.substr(colon + 1)));
}

// Checks one direction only. Each rule for `a` must list `b`, so "A: B, C" together with "A: C, D"
// leaves A only C.
bool onlyAllows(const std::vector<std::string>& rules, const std::string& a, const std::string& b) {
  for (const auto& r : rules) {
    auto rule = onlyRule(r);
    if (!rule || rule->first != a) continue;
    if (std::find(rule->second.begin(), rule->second.end(), b) == rule->second.end()) return false;
  }
  return true;
}

}  // namespace

bool CollisionLayers::meets(const std::string& a, const std::string& b) const {
  for (const auto& r : ignore) {
    auto rule = ignoreRule(r);
    if (rule && ((rule->first == a && rule->second == b) || (rule->first == b && rule->second == a))) return false;
  }
  return onlyAllows(only, a, b) && onlyAllows(only, b, a);
}

std::vector<std::string> CollisionLayers::unreadableRules() const {
  std::vector<std::string> out;
  for (const auto& r : ignore)
    if (!ignoreRule(r)) out.push_back("ignore rule '" + r + "' is not \"LayerA, LayerB\"");
  for (const auto& r : only)
    if (!onlyRule(r)) out.push_back("only rule '" + r + "' is not \"Layer: Other, ...\"");
  return out;
}

}  // namespace kb
