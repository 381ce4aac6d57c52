#pragma once
// The SDL events a 1280x720 window gives for a key, a pad button, the left mouse button and a
// finger (positions in window pixels), for the tests that feed the frontend's input path.
#include <SDL.h>

#include "platform/core/Math.h"

namespace kb::test {

inline SDL_Event sdlKey(SDL_Keycode k, bool down, Uint16 mod = 0) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.sym = k;
  e.key.keysym.mod = mod;
  return e;
}
inline SDL_Event sdlPad(int button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}
inline SDL_Event sdlMouse(bool down, Vec2 p) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = static_cast<int>(p.x);
  e.button.y = static_cast<int>(p.y);
  return e;
}
inline SDL_Event sdlFinger(bool down, SDL_FingerID id, Vec2 p) {
  SDL_Event e{};
  e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
  e.tfinger.fingerId = id;
  e.tfinger.x = p.x / 1280.0f;
  e.tfinger.y = p.y / 720.0f;
  return e;
}

}  // namespace kb::test
