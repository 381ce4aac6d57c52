#pragma once
// The keyboard's bindings, in one place: the frontend presses the on-screen control each key
// stands for, and the settings screen lists them. A control is named by its hold behaviour
// (walkForwardController, Block, ...) or by the operation its button is bound to (Lpunch, ...).
// Key names are the keyboard's own ("W", "Up", "Left Shift", "Space").
#include <string>
#include <vector>

namespace kb {

struct KeyBinding {
  const char* action;     // what the player reads: "Walk forward"
  const char* behaviour;  // the hold control's behaviour, or nullptr
  const char* op;         // the button's bound operation, or nullptr
  std::vector<const char*> keys;
};

const std::vector<KeyBinding>& keyBindings();
// One line per binding, "Walk forward: W, Up", with the keys the frontend adds itself (the back
// key, fullscreen, screenshot).
std::string describeKeyBindings();

}  // namespace kb
