#pragma once
// Clip-based animation for simple props (the crowd): named clips, wrap mode, cross-fade, time.
// The clips (assets/clips) move the object's descendants named as their tracks, and the object
// itself through a track named ".". A looping clip wraps its time when it is sampled, so a time
// set beyond the clip's length starts the loop that far in; `time()` reads the unwrapped time.
// A clip played once stops at its end, holding its last pose; its time then reads 0.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace kb {

class ClipPlayback;

enum class WrapMode { Once, Loop };
template <>
struct EnumNames<WrapMode> {
  static constexpr std::pair<WrapMode, const char*> values[] = {{WrapMode::Once, "once"}, {WrapMode::Loop, "loop"}};
};

class ClipAnimation : public Component {
 public:
  std::vector<std::string> clips;  // clip names in the catalogue (assets/clips)
  std::string playAutomatically;   // clip started when the object is created, may be empty
  WrapMode wrapMode = WrapMode::Loop;

  void play(const std::string& clip);
  // Fades to `clip` over `fadeSeconds`, stopping the other clips.
  void crossFade(const std::string& clip, float fadeSeconds);
  void stop();
  bool isPlaying(const std::string& clip) const;
  const std::string& current() const { return current_; }
  // Playback time of a clip, in seconds from its start.
  float time(const std::string& clip) const;
  void setTime(const std::string& clip, float seconds);
  // The clip's length from its file; 0 for a clip the catalogue does not have.
  float length(const std::string& clip) const;
  bool has(const std::string& clip) const;

  template <class R>
  static void reflect(R& r) {
    r.field("clips", &ClipAnimation::clips)
        .field("playAutomatically", &ClipAnimation::playAutomatically)
        .field("wrapMode", &ClipAnimation::wrapMode)
        .field("current", &ClipAnimation::current_);
  }

  // The current clip's weight in a running cross-fade (1 when none runs).
  float fadeWeight() const { return fadeTotal_ > 0.0f ? 1.0f - fadeLeft_ / fadeTotal_ : 1.0f; }
  float fadeLeft() const { return fadeLeft_; }
  float fadeTotal() const { return fadeTotal_; }
  // Counts the changes of what plays (play, cross-fade, stop, a time set, a clip ending), so a
  // recorder sees without comparing names whether anything but the clock moved on.
  std::uint32_t revision() const { return revision_; }

  // Animation system use, while a clip plays: advance its time (returned), then pose the object.
  float& advance(float dt) {
    float& t = currentTime();
    if (current_.empty()) return t;
    t += dt;
    fadeLeft_ = std::max(0.0f, fadeLeft_ - dt);
    if (fadeLeft_ <= 0.0f) fadeTotal_ = 0.0f;
    return t;
  }
  // The playing clip's time (its slot is found again only when what plays changed). It is kept
  // in the component itself rather than in the list of times, which a thousand spectators would
  // each reach into every frame.
  float& currentTime() {
    if (slotRevision_ == revision_ && liveSlot_ < times_.size() && liveNameSize_ == current_.size()) return liveTime_;
    return findCurrentTime();
  }
  void attached() override;
  void detached() override;
  void activeChanged(bool) override { ++shownChanges_; }
  // Counts the times any clip animation's object showed or hid in the hierarchy, so the animation
  // step and the replay keep what they worked out from them until one does.
  static std::uint64_t shownChanges() { return shownChanges_; }
  ~ClipAnimation() override;
  ClipPlayback& playback() { return playback_ ? *playback_ : makePlayback(); }
  bool autoPlayDone = false;  // playAutomatically was looked at

 private:
  float& timeOf(const std::string& clip);
  float& slot(std::size_t i) { return i == liveSlot_ ? liveTime_ : times_[i].second; }
  ClipPlayback& makePlayback();
  float& findCurrentTime();

  std::string current_;
  // Each clip's time; a handful of clips, so a short list, searched by name. The time of entry
  // liveSlot_ (the playing clip's, checked before use) is liveTime_, not the one in the list.
  std::vector<std::pair<std::string, float>> times_;
  std::size_t liveSlot_ = ~std::size_t{0};
  float liveTime_ = 0.0f;
  std::size_t liveNameSize_ = 0;  // of times_[liveSlot_]'s name, to notice "current" set by name
  std::uint32_t revision_ = 0;
  std::uint32_t slotRevision_ = ~0u;  // revision_ when liveSlot_ was found
  float fadeLeft_ = 0.0f;
  float fadeTotal_ = 0.0f;
  bool fadeStarted_ = false;  // a cross-fade began since the last pose
  std::shared_ptr<ClipPlayback> playback_;
  static inline std::uint64_t shownChanges_ = 0;
  friend class ClipPlayback;
};

}  // namespace kb
