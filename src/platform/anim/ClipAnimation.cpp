#include "platform/anim/ClipAnimation.h"

#include <algorithm>

#include "platform/anim/AnimAssets.h"
#include "platform/anim/ClipPlayback.h"
#include "platform/anim/LiveAnimComponents.h"
#include "platform/core/Engine.h"

namespace kb {

void ClipAnimation::play(const std::string& clip) {
  current_ = clip;
  times_[clip] = 0.0f;
  fadeLeft_ = 0.0f;
  fadeTotal_ = 0.0f;
}

void ClipAnimation::crossFade(const std::string& clip, float fadeSeconds) {
  if (current_ != clip) times_[clip] = 0.0f;
  current_ = clip;
  fadeTotal_ = std::max(0.0f, fadeSeconds);
  fadeLeft_ = fadeTotal_;
  fadeStarted_ = fadeTotal_ > 0.0f;
}

void ClipAnimation::stop() { current_.clear(); }
bool ClipAnimation::isPlaying(const std::string& clip) const { return !current_.empty() && current_ == clip; }

float ClipAnimation::time(const std::string& clip) const {
  auto it = times_.find(clip);
  return it == times_.end() ? 0.0f : it->second;
}

void ClipAnimation::setTime(const std::string& clip, float seconds) { times_[clip] = seconds; }

float ClipAnimation::length(const std::string& clip) const {
  Engine* e = Engine::currentOrNull();
  if (!e) return 0.0f;
  try {
    return AnimAssets::clip(e->catalogue(), clip)->length;
  } catch (const AnimAssetError&) {
    return 0.0f;
  }
}

bool ClipAnimation::has(const std::string& clip) const {
  return std::find(clips.begin(), clips.end(), clip) != clips.end();
}

void ClipAnimation::advance(float dt) {
  if (current_.empty()) return;
  times_[current_] += dt;
  fadeLeft_ = std::max(0.0f, fadeLeft_ - dt);
  if (fadeLeft_ <= 0.0f) fadeTotal_ = 0.0f;
}

ClipPlayback& ClipAnimation::playback() {
  if (!playback_) playback_ = std::make_shared<ClipPlayback>();
  return *playback_;
}

void ClipAnimation::attached() { LiveList<ClipAnimation>::add(this); }
void ClipAnimation::detached() { LiveList<ClipAnimation>::remove(this); }
ClipAnimation::~ClipAnimation() { LiveList<ClipAnimation>::remove(this); }

}  // namespace kb
