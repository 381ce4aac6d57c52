#pragma once
// A clip sampled once at a fixed rate and shared by every prop that plays it (a crowd of a
// thousand plays five clips): a bone's pose at a time is two table reads and a normalised blend,
// instead of a key search and a slerp per bone per prop.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/anim/AnimAssets.h"

namespace kb {

class BakedClip {
 public:
  static constexpr float kRate = 60.0f;  // samples a second, one a frame at 60 frames a second

  // The baked form of `clip`, made on first use and shared while any user holds it.
  static std::shared_ptr<const BakedClip> of(const std::shared_ptr<const Clip>& clip);
  explicit BakedClip(std::shared_ptr<const Clip> clip);

  const Clip& clip() const { return *clip_; }
  // Track i at clip time t (already wrapped or clamped into the clip).
  bool hasRotation(std::size_t track) const { return hasRotation_[track] != 0; }
  bool hasPosition(std::size_t track) const { return hasPosition_[track] != 0; }
  Quat rotation(std::size_t track, float t) const { return rotation(track, at(t)); }
  Vec3 position(std::size_t track, float t) const { return position(track, at(t)); }

  // The two samples around a time and the weight of the second, worked out once for all tracks.
  struct At {
    std::size_t a, b;
    float w;
  };
  // Inline: a crowd of a thousand asks for these a few thousand times a frame.
  At at(float t) const {
    const float f = std::clamp(t * kRate, 0.0f, static_cast<float>(samples_ - 1));
    At at;
    at.a = static_cast<std::size_t>(f);
    at.b = std::min(at.a + 1, samples_ - 1);
    at.w = f - static_cast<float>(at.a);
    return at;
  }
  Quat rotation(std::size_t track, const At& at) const {
    const Quat& qa = rotations_[track * samples_ + at.a];
    Quat qb = rotations_[track * samples_ + at.b];
    if (glm::dot(qa, qb) < 0.0f) qb = -qb;
    // Neighbouring samples a sixtieth of a second apart: a normalised blend is a slerp to the eye.
    return glm::normalize(qa * (1.0f - at.w) + qb * at.w);
  }
  Vec3 position(std::size_t track, const At& at) const {
    return glm::mix(positions_[track * samples_ + at.a], positions_[track * samples_ + at.b], at.w);
  }

 private:

  std::shared_ptr<const Clip> clip_;
  std::size_t samples_ = 0;  // per track, from time 0 to the clip's length inclusive
  std::vector<Quat> rotations_;  // track-major
  std::vector<Vec3> positions_;
  std::vector<unsigned char> hasRotation_, hasPosition_;
};

}  // namespace kb
