// The data side of the animation components; the animation system steps them each frame.
#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/anim/ParticleSystem.h"

namespace kb {

void Animator::setTrigger(const std::string& name) {
  triggers_.insert(name);
  if (recording_) calls_.push_back("set:" + name);
}

void Animator::resetTrigger(const std::string& name) {
  triggers_.erase(name);
  if (recording_) calls_.push_back("clear:" + name);
}

// Restarts the clip from zero even when it is already current, and drops a running fade.
void ClipAnimation::play(const std::string& clip) {
  current_ = clip;
  times_[clip] = 0.0f;
  fadeLeft_ = 0.0f;
}

void ClipAnimation::crossFade(const std::string& clip, float fadeSeconds) {
  // Fading to the clip already playing keeps its clock, so calling this every frame does not hold
  // it at zero.
  if (current_ != clip) times_[clip] = 0.0f;
  current_ = clip;
  fadeLeft_ = std::max(0.0f, fadeSeconds);
}

void ClipAnimation::stop() { current_.clear(); }
// The empty test matters after stop(): without it, asking about an empty name would answer true.
bool ClipAnimation::isPlaying(const std::string& clip) const { return !current_.empty() && current_ == clip; }

float ClipAnimation::time(const std::string& clip) const {
  auto it = times_.find(clip);
  return it == times_.end() ? 0.0f : it->second;
}

void ClipAnimation::setTime(const std::string& clip, float seconds) { times_[clip] = seconds; }
float ClipAnimation::length(const std::string& /*clip*/) const { return 1.0f; }
bool ClipAnimation::has(const std::string& clip) const {
  return std::find(clips.begin(), clips.end(), clip) != clips.end();
}

void ClipAnimation::advance(float dt) {
  if (current_.empty()) return;
  // Only the current clip's clock moves, and it is not wrapped here; clips left earlier keep the
  // time they had reached.
  times_[current_] += dt;
  fadeLeft_ = std::max(0.0f, fadeLeft_ - dt);
}

void ParticleSystem::play() {
  playing_ = true;
  elapsed_ = 0.0f;
}
void ParticleSystem::stop() { playing_ = false; }
void ParticleSystem::advance(float dt) {
  if (!playing_) return;
  elapsed_ += dt;
  if (elapsed_ >= duration) playing_ = false;
}
void ParticleSystem::activeChanged(bool nowActive) {
  // Each activation restarts the burst, since play() zeroes elapsed_; deactivation changes neither
  // field.
  if (nowActive && playOnAwake) play();
}

}  // namespace kb
