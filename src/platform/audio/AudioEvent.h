#pragma once
// One line of the headless record of what sounded: every start and stop, with the game time.
#include <cstdint>
#include <string>

#include "platform/core/Math.h"

namespace kb {

struct AudioEvent {
  double time = 0.0;         // scaled game time of the frame it happened in
  std::uint64_t frame = 0;   // the engine's frame number
  std::string object;        // path of the source's object; empty for a clip played at a point
  std::string clip;
  // "start": a play (a restart is a "start" without a "stop" before it);
  // "stop":  stopped by the game, by hiding or destroying the source's object, or by a scene change;
  // "end":   the clip played out by itself (noticed at the end of the frame in which it ended).
  std::string event;
  std::uint64_t delaySamples = 0;  // of a start
  bool atPoint = false;            // a one-shot clip played at `position`
  Vec3 position{0.0f};
};

}  // namespace kb
