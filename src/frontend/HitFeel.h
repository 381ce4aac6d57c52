#pragma once
// How a landed blow feels in the window, on the renderer's own frames (the game's clock is never
// touched, so every timing of the bout stays as it is):
// - a hit-stop: the picture of the frame that shows the impact holds for a few frames, 2 for a
//   jab up to 4 for a kick, 6 for a knockdown blow;
// - a small camera shake scaled to the blow, dying away over a quarter of a second, twice as
//   strong for a knockdown blow.
// The plan is plain logic (what to draw this frame); the window keeps and shows the held picture.
#include <cstdint>

#include "platform/core/Math.h"

namespace kb {

class HitFeel {
 public:
  static constexpr int kKnockdownHold = 6;
  static constexpr int kShakeFrames = 15;  // a quarter of a second at 60 frames a second

  struct Frame {
    bool hold = false;      // show the held picture again instead of drawing the scene
    bool keep = false;      // draw the scene, then keep this picture to hold
    Vec2 shake{0.0f};       // the camera's offset along its own right and up, in metres
  };

  HitFeel();
  // Once per drawn frame, after the game's frame: the bout's new blows and knockdowns, then what
  // this frame draws.
  Frame next();
  int holding() const { return hold_; }
  float shakeStrength() const { return shakeAmp_; }

 private:
  std::uint64_t seen_;
  int pendingHold_ = 0;  // frames to hold, from the next picture drawn
  int hold_ = 0;         // held frames still to show
  float shakeAmp_ = 0.0f;
  int shakeAge_ = kShakeFrames;
  std::uint32_t frame_ = 0;
};

}  // namespace kb
