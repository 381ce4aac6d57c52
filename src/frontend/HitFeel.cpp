/*
 * Turns new hit events into a per-frame picture freeze and camera shake. Each call to next
 * advances the effects by one frame, so it should run once per drawn frame.
 */
#include "frontend/HitFeel.h"

#include <algorithm>
#include <cmath>

#include "bout/markers/HitFeedback.h"

namespace kb {
namespace {
constexpr float kBlowShake = 0.035f;      // metres for the heaviest blow that does not knock down
constexpr float kKnockdownShake = 0.08f;
}  // namespace

// Blows landed before construction are skipped.
HitFeel::HitFeel() : seen_(HitFeedback::latest()) {}

HitFeel::Frame HitFeel::next() {
  ++frame_;
  for (const HitEvent& e : HitFeedback::since(seen_)) {
    seen_ = e.number;
    const bool down = e.kind == HitEvent::Knockdown;
    // Weight 0.5 gives 3 frames, weight 1 gives 4.
    const int hold = down ? kKnockdownHold : 2 + static_cast<int>(std::lround(2.0f * e.weight));
    const float shake = down ? kKnockdownShake : kBlowShake * e.weight;
    pendingHold_ = std::max(pendingHold_, hold);
    // A weaker blow cannot cut short a stronger shake still fading.
    if (shake >= shakeAmp_ * (1.0f - static_cast<float>(shakeAge_) / kShakeFrames)) {
      shakeAmp_ = shake;
      shakeAge_ = 0;
    }
  }
  Frame f;
  if (hold_ > 0) {
    --hold_;
    f.hold = true;
    return f;
  }
  if (pendingHold_ > 0) {
    f.keep = true;
    // A hold of 4 is one keep frame, then three hold frames, during which the shake does not age.
    hold_ = pendingHold_ - 1;  // this frame is the first of them
    pendingHold_ = 0;
  }
  if (shakeAge_ < kShakeFrames) {
    const float left = 1.0f - static_cast<float>(shakeAge_) / kShakeFrames;
    const float a = shakeAmp_ * left * left;
    const float t = static_cast<float>(frame_);
    f.shake = Vec2(std::sin(t * 2.1f), std::cos(t * 2.9f)) * a;
    ++shakeAge_;
  } else {
    shakeAmp_ = 0.0f;
  }
  return f;
}

}  // namespace kb
