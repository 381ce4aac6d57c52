#pragma once
// What the bout tells the presentation about its blows, as they happen: where a blow landed and
// how heavy it looked, and knockdowns (the deciding one marked). The window's hit-stop and camera
// shake and the crowd's roar read it; nothing in the bout's rules does. A bounded list with a
// running count, so each reader keeps its own place.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace kb {

struct HitEvent {
  enum Kind { Blow, Knockdown };
  Kind kind = Blow;
  Vec3 position{0.0f};  // a blow: where it landed
  float weight = 0.5f;  // a blow: 0.45 for a jab up to 1 for a kick; a knockdown: 1
  bool onPlayer = false;  // a blow: it struck the player's fighter (else the opponent)
  bool deciding = false;  // a knockdown that decided the bout
  std::uint64_t number = 0;  // 1 for the first event of the process, then one more each
};

class HitFeedback {
 public:
  static void landed(const Vec3& position, float weight, bool onPlayer);
  static void knockdown(bool deciding);
  // The events numbered above `after` that are still kept, oldest first.
  static std::vector<HitEvent> since(std::uint64_t after);
  static std::uint64_t latest();
  static void clear();
};

}  // namespace kb
