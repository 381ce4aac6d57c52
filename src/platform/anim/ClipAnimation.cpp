/*
 * Tracks which clip plays, how far each has run and how a cross-fade stands; ClipPlayback moves
 * the clock through advance() and poses the bones. The playing clip's time lives in liveTime_, and
 * its entry in times_ is stale until another clip takes over. play(), crossFade(), stop() and
 * setTime() count revision_ up, which makes the next currentTime() look for the slot again.
 */
#include "platform/anim/ClipAnimation.h"

#include <algorithm>

#include "platform/anim/AnimAssets.h"
#include "platform/anim/ClipPlayback.h"
#include "platform/core/LiveList.h"
#include "platform/core/Engine.h"

namespace kb {

// The reference may point into times_, so it holds only until another entry is added.
float& ClipAnimation::timeOf(const std::string& clip) {
  for (std::size_t i = 0; i < times_.size(); ++i)
    if (times_[i].first == clip) return slot(i);
  times_.emplace_back(clip, 0.0f);
  return times_.back().second;
}

// What plays changes only through the calls that count a revision (or through the "current" field
// set by name, which currentTime() notices when the name's length changes).
float& ClipAnimation::findCurrentTime() {
  slotRevision_ = revision_;
  std::size_t i = 0;
  while (i < times_.size() && times_[i].first != current_) ++i;
  if (i == times_.size()) times_.emplace_back(current_, 0.0f);
  if (i != liveSlot_) {
    // The outgoing clip's time goes back to the list before liveTime_ is overwritten; at first
    // liveSlot_ is out of range and nothing is saved.
    if (liveSlot_ < times_.size()) times_[liveSlot_].second = liveTime_;
    liveSlot_ = i;
    liveTime_ = times_[i].second;
  }
  liveNameSize_ = current_.size();
  return liveTime_;
}

void ClipAnimation::play(const std::string& clip) {
  ++revision_;
  current_ = clip;
  timeOf(clip) = 0.0f;
  fadeLeft_ = 0.0f;
  fadeTotal_ = 0.0f;
}

void ClipAnimation::crossFade(const std::string& clip, float fadeSeconds) {
  ++revision_;
  // Fading to the clip already playing keeps its time, so it runs on instead of jumping to its
  // start.
  if (current_ != clip) timeOf(clip) = 0.0f;
  current_ = clip;
  fadeTotal_ = std::max(0.0f, fadeSeconds);
  fadeLeft_ = fadeTotal_;
  fadeStarted_ = fadeTotal_ > 0.0f;
}

void ClipAnimation::stop() {
  ++revision_;
  current_.clear();
}
bool ClipAnimation::isPlaying(const std::string& clip) const { return !current_.empty() && current_ == clip; }

float ClipAnimation::time(const std::string& clip) const {
  for (std::size_t i = 0; i < times_.size(); ++i)
    if (times_[i].first == clip) return i == liveSlot_ ? liveTime_ : times_[i].second;
  return 0.0f;
}

void ClipAnimation::setTime(const std::string& clip, float seconds) {
  ++revision_;
  timeOf(clip) = seconds;
}

float ClipAnimation::length(const std::string& clip) const {
  Engine* e = Engine::currentOrNull();
  // Without an engine there is no catalogue to ask, so the length reads 0.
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

ClipPlayback& ClipAnimation::makePlayback() {
  playback_ = std::make_shared<ClipPlayback>();
  return *playback_;
}

void ClipAnimation::attached() { LiveList<ClipAnimation>::add(this); }
void ClipAnimation::detached() { LiveList<ClipAnimation>::remove(this); }
ClipAnimation::~ClipAnimation() { LiveList<ClipAnimation>::remove(this); }

}  // namespace kb
