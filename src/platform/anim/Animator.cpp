/*
 * Keeps an animator's trigger set, optionally recording changes in call order, and lends out the
 * playback state that playback() creates on demand. Attaching enters the animator in the live list
 * that the animation step walks; detaching takes it out.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimatorPlayback.h"
#include "platform/core/LiveList.h"

namespace kb {

void Animator::setTrigger(const std::string& name) {
  triggers_.insert(name);
  if (recording_) calls_.push_back("set:" + name);
}

void Animator::resetTrigger(const std::string& name) {
  triggers_.erase(name);
  if (recording_) calls_.push_back("clear:" + name);
}

// Before the first playback() call the answers are 0 here and 1 below, as for a state entered
// without a fade.
float Animator::stateTime() const { return playback_ ? playback_->stateTime() : 0.0f; }
float Animator::fadeWeight() const { return playback_ ? playback_->fadeWeight() : 1.0f; }

AnimatorPlayback& Animator::playback() {
  if (!playback_) playback_ = std::make_shared<AnimatorPlayback>();
  return *playback_;
}

void Animator::attached() { LiveList<Animator>::add(this); }
void Animator::detached() { LiveList<Animator>::remove(this); }
// Also on destruction, in case a component goes without being detached.
Animator::~Animator() { LiveList<Animator>::remove(this); }

}  // namespace kb
