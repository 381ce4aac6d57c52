/*
 * Turns a clip's keyed tracks into flat tables of samples at a fixed rate, shared through a map of
 * weak pointers so that a clip is baked again only after the last user lets go.
 */
#include "platform/anim/BakedClip.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kb {

std::shared_ptr<const BakedClip> BakedClip::of(const std::shared_ptr<const Clip>& clip) {
  if (!clip) return nullptr;
  static std::map<const Clip*, std::weak_ptr<const BakedClip>> baked;
  auto& slot = baked[clip.get()];
  // The baked clip owns its clip, so while the lock succeeds the address used as key cannot belong
  // to another clip.
  if (auto b = slot.lock(); b && &b->clip() == clip.get()) return b;
  auto b = std::make_shared<const BakedClip>(clip);
  slot = b;
  return b;
}

BakedClip::BakedClip(std::shared_ptr<const Clip> clip) : clip_(std::move(clip)) {
  const float length = std::max(0.0f, clip_->length);
  // The extra one is the sample at time 0: 0.51 s gives ceil(30.6) + 1 = 32, and the last, at
  // 31/60 s, is clamped to 0.51 below.
  samples_ = static_cast<std::size_t>(std::ceil(length * kRate)) + 1;
  const std::size_t tracks = clip_->tracks.size();
  rotations_.resize(tracks * samples_, Quat(1.0f, 0.0f, 0.0f, 0.0f));
  positions_.resize(tracks * samples_, Vec3(0.0f));
  hasRotation_.resize(tracks);
  hasPosition_.resize(tracks);
  for (std::size_t i = 0; i < tracks; ++i) {
    const BoneTrack& track = clip_->tracks[i];
    hasRotation_[i] = !track.rotation.empty();
    hasPosition_[i] = !track.position.empty();
    for (std::size_t s = 0; s < samples_; ++s) {
      const float t = std::min(length, static_cast<float>(s) / kRate);
      if (hasRotation_[i]) rotations_[i * samples_ + s] = track.rotationAt(t);
      if (hasPosition_[i]) positions_[i * samples_ + s] = track.positionAt(t);
    }
  }
}

}  // namespace kb
