/*
 * Holds the fixed table that links keys to on-screen controls, and turns that table into the text
 * shown to the player.
 */
#include "platform/input/KeyBindings.h"

namespace kb {

const std::vector<KeyBinding>& keyBindings() {
  // Each row names its control by behaviour or by op and leaves the other nullptr, so a reader of
  // the table must test before using either.
  static const std::vector<KeyBinding> bindings = {
      {"Walk forward", "walkForwardController", nullptr, {"W", "Up"}},
      {"Walk back", "walkBackController", nullptr, {"S", "Down"}},
      {"Pivot left", "LeftPivot", nullptr, {"A", "Left"}},
      {"Pivot right", "rightPivot", nullptr, {"D", "Right"}},
      {"Step left", "Moveleft", nullptr, {"Q"}},
      {"Step right", "moveRight", nullptr, {"E"}},
      {"Guard", "Block", nullptr, {"Space"}},
      {"Guard left", "LBlock", nullptr, {"Left Shift"}},
      {"Guard right", "RBlock", nullptr, {"Right Shift"}},
      {"Jab", nullptr, "Lpunch", {"J"}},
      {"Cross", nullptr, "Rpunch", {"K"}},
      {"Hook", nullptr, "hook", {"L"}},
      {"Uppercut", nullptr, "uppercut", {"U"}},
      {"Kick", nullptr, "roundKick", {"I"}},
      {"Knee", nullptr, "knee", {"O"}},
      {"Parry", nullptr, "Rblock", {"P"}},
  };
  return bindings;
}

std::string describeKeyBindings() {
  std::string out;
  for (const KeyBinding& b : keyBindings()) {
    out += b.action;
    out += ": ";
    // The separator goes before each key but the first, so {"W", "Up"} gives "W, Up".
    for (std::size_t i = 0; i < b.keys.size(); ++i) out += (i ? ", " : "") + std::string(b.keys[i]);
    out += '\n';
  }
  // These keys are not in the table, so a change to them has to be made in this text too.
  out += "Pause, back: Escape\nMenus: arrows, Tab, Return\nFullscreen: F11\nScreenshot: F12";
  return out;
}

}  // namespace kb
