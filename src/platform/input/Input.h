#pragma once
// What the game reads of the keyboard and gamepad: the "Horizontal" axis (-1..1) and keys that
// went down this frame ("Escape" is the back key). The input system fills it in phase 3.
#include <map>
#include <set>
#include <string>

namespace kb {

class Input {
 public:
  static float axis(const std::string& name);
  static bool keyDown(const std::string& key);  // went down this frame
  static bool key(const std::string& key);      // is held

  // Input system use.
  static void setAxis(const std::string& name, float value);
  static void beginFrame();  // forgets last frame's key-downs
  static void keyEvent(const std::string& key, bool down);
  static void reset();
};

}  // namespace kb
