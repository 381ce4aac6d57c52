#pragma once
// A clip sampled once at a fixed rate and shared by every prop that plays it (a crowd of a
// thousand plays five clips): a bone's pose at a time is two table reads and a normalised blend,
// instead of a key search and a slerp per bone per prop.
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
  Quat rotation(std::size_t track, float t) const;
  Vec3 position(std::size_t track, float t) const;

 private:
  // The two samples around t and the weight of the second.
  void at(float t, std::size_t& a, std::size_t& b, float& w) const;

  std::shared_ptr<const Clip> clip_;
  std::size_t samples_ = 0;  // per track, from time 0 to the clip's length inclusive
  std::vector<Quat> rotations_;  // track-major
  std::vector<Vec3> positions_;
  std::vector<unsigned char> hasRotation_, hasPosition_;
};

}  // namespace kb
