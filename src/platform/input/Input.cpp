/*
 * Keeps axis values and key sets in one process-wide state that keyEvent and setAxis write and the
 * game polls. beginFrame has to run before a frame's key events, or it would wipe the new presses.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace kb {
namespace {
struct State {
  std::map<std::string, float> axes;
  std::set<std::string> held;
  std::set<std::string> downThisFrame;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

float Input::axis(const std::string& name) {
  auto it = state().axes.find(name);
  return it == state().axes.end() ? 0.0f : it->second;
}
bool Input::keyDown(const std::string& key) { return state().downThisFrame.count(key) != 0; }
bool Input::key(const std::string& key) { return state().held.count(key) != 0; }
void Input::setAxis(const std::string& name, float value) { state().axes[name] = std::clamp(value, -1.0f, 1.0f); }
void Input::beginFrame() { state().downThisFrame.clear(); }
void Input::keyEvent(const std::string& key, bool down) {
  if (down) {
    // A repeated down event for a key already held is not a new press.
    if (!state().held.count(key)) state().downThisFrame.insert(key);
    state().held.insert(key);
  } else {
    // downThisFrame is left alone, so a press and release within one frame still reads as keyDown.
    state().held.erase(key);
  }
}
void Input::reset() { state() = State{}; }

}  // namespace kb
