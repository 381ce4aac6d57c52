#pragma once
// The pose a character is drawn in: its bones as the animation left them, eased over a short
// cross-fade whenever its animator changes state (so a cut between clips never shows as a jump;
// longer when the character was down, so getting up off the floor reads as rising, not a flip),
// with a slow breath in the chest while it stands idle, and with its feet planted: a foot on the
// floor stays where it was put down (the leg bends to reach it) until the animation has carried it
// too far, and then steps to where the animation has it. It is drawing only: the bone objects, and
// the colliders they carry, keep the animation's own pose and timing.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace kb {

class DrawnPoses {
 public:
  static constexpr float kFade = 0.12f;            // seconds of a state change's cross-fade
  static constexpr float kRiseFade = 0.55f;        // and of one that starts with the body tipped over
  static constexpr float kTippedOver = 0.5f;       // how far a body's up may lean (cosine) and still stand
  static constexpr float kBreathDegrees = 1.6f;    // the chest's rise and fall
  static constexpr float kBreathSeconds = 3.4f;    // one breath
  static constexpr float kPlantedHeight = 0.14f;   // a foot this near the floor is planted
  static constexpr float kStride = 0.3f;           // how far the animation may carry a planted foot
  static constexpr float kStepSeconds = 0.1f;      // a foot's step to where the animation has it

  // A new frame, `dt` seconds of game time after the last (0 while paused).
  void beginFrame(float dt);
  // The drawn world placement of `bone`, a descendant of `root` (the animated object), whose
  // animator is in `state` now.
  glm::mat4 world(const GameObject& bone, const GameObject& root, const std::string& state);

 private:
  struct Bone {
    Vec3 position{0.0f}, fromPosition{0.0f};
    Quat rotation{1, 0, 0, 0}, fromRotation{1, 0, 0, 0};
    std::uint64_t frame = 0;
    glm::mat4 world{1.0f};
    bool drawn = false;
  };
  struct Foot {
    const GameObject *thigh = nullptr, *shin = nullptr, *foot = nullptr;
    bool planted = false;
    Vec3 at{0.0f};         // where it is planted
    Vec3 stepFrom{0.0f};
    float stepLeft = 0.0f;  // seconds of a step still to go
  };
  struct Character {
    std::string state;
    bool feetFound = false;
    Foot feet[2];
    float fadeLeft = 0.0f;
    float fadeLength = kFade;
    double idleTime = 0.0;
    std::uint64_t frame = 0;
    std::unordered_map<const GameObject*, Bone> bones;
  };
  Character& character(const GameObject& root, const std::string& state);
  static bool tippedOver(const GameObject& root, const Character& c);
  glm::mat4 animatedWorld(const GameObject& bone, const GameObject& root, Character& c);
  void plantFeet(const GameObject& root, Character& c);

  std::unordered_map<const GameObject*, Character> characters_;
  std::uint64_t frame_ = 0;
  float dt_ = 0.0f;
};

}  // namespace kb
