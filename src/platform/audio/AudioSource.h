#pragma once
// Plays a synthesised clip (by name: "punch", "swing", "bell", ...; the list is in AudioSystem.h).
// Playing again restarts it from the beginning; a start can be delayed by a number of samples at
// 44,100 Hz. With `playOnAwake` it starts when its object becomes active (once per showing).
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class AudioSource : public Component {
 public:
  static constexpr int kSampleRate = 44100;

  std::string clip;
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;
  bool music = false;  // mixed on the music bus rather than the effects bus

  void play(std::uint64_t delaySamples = 0);
  // No effect when not playing.
  void stop();
  bool isPlaying() const;

  // One-shot clip at a point in space.
  static void playClipAtPoint(const std::string& clip, const Vec3& position, float volume = 1.0f);

  void attached() override;
  void activeChanged(bool nowActive) override;
  void detached() override;

  template <class R>
  static void reflect(R& r) {
    r.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("music", &AudioSource::music)
        .readOnly("isPlaying", [](const AudioSource& a) { return a.isPlaying(); });
    r.op("Play", &AudioSource::playNow);
    r.op("Stop", &AudioSource::stop);
  }

  // Audio system use: the voice this source plays on, and when its delayed start falls.
  std::int64_t voice = -1;
  void playNow() { play(0); }

 private:
  friend class AudioSystem;
  bool playing_ = false;       // without an audio system: playing until stopped
  double startedAt_ = 0.0;
  bool awakePlayed_ = false;   // playOnAwake already ran for this showing
};

}  // namespace kb
