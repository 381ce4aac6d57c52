#pragma once
// Clip-based animation for simple props (the crowd): named clips, wrap mode, cross-fade, time.
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace kb {

enum class WrapMode { Once, Loop };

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
  float length(const std::string& clip) const;
  bool has(const std::string& clip) const;

  template <class R>
  static void reflect(R& r) {
    r.field("clips", &ClipAnimation::clips)
        .field("playAutomatically", &ClipAnimation::playAutomatically)
        .field("current", &ClipAnimation::current_);
  }

  // Animation system use: advance the playing clip's time.
  void advance(float dt);

 private:
  std::string current_;
  std::map<std::string, float> times_;
  float fadeLeft_ = 0.0f;
};

}  // namespace kb
