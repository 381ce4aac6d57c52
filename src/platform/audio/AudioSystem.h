#pragma once
// The audio facility: plays audio sources on the mixer and keeps the headless record of what
// sounded. Installed with installAudioSystem(engine); without it, AudioSource only remembers
// whether it was played.
//
// The clips, synthesised from recipes (ClipLibrary: at first use, or all at start-up once the
// frontend calls clips().prepareAll()), named for their role:
//   "punch"     a fist landing               "hit"        a blow received
//   "knockout"  a knockdown boom             "swing"      an attack through the air
//   "grunt"     a fighter's effort           "bell"       the ring bell, struck twice
//   "crowd"     crowd murmur (loops)         "ready"      the referee's ready call
//   "win"       victory jingle               "lose"       defeat jingle
//   "click"     a menu tap                   "buzzer"     the training buzzer
//   "clank"     barbell metal                "combo"      a training combo chime
//   "menuMusic" menu loop (music bus)        "boutMusic"  bout loop (music bus)
//   "impactJab", "impactCross", "impactHook", "impactUppercut", "impactKick", "impactKnee":
//               where each attack lands      "crowdCheer" the crowd's roar at a knockdown
//
// Rules the game relies on:
// - play() starts the clip from its beginning; on a source that is already playing it restarts.
// - play(N) starts after N samples at 44,100 Hz; in the mixer the first N samples are silent.
// - stop() on a source that does not play does nothing (and records nothing).
// - isPlaying() is true from play() (delay included) until the clip has played out, unless the
//   source loops, or until it is stopped. It follows the unscaled clock, as sound does not pause
//   with the time scale. Hiding or destroying the source's object stops it, and a source whose
//   object is hidden does not play (with or without an audio system).
// - A clip that is not in the library plays as silence of no length (logged once per name).
// - A clip played at a point sounds once at its volume; the mix is mono, so the point is kept in
//   the record only.
// - A source is mixed on the music bus when its `music` flag is set or its clip is a music clip.
// - Volume and loop are read at play(), and changes reach the mixer in every animation phase.
// - With nothing mixing (headless, or no block mixed for half a second), the mixer's waiting
//   commands of sounds that are over by now go; the sounds still playing keep theirs, so a device
//   that starts later hears what plays then, not every sound since start-up at once.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/AudioEvent.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/Mixer.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace kb {

class AudioSource;
class Engine;

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(Engine& engine, ClipLibrary clips = ClipLibrary::recipes());

  // The audio system of the running engine, if one is installed.
  static AudioSystem* current();

  // Game side (main thread).
  void play(AudioSource& source, std::uint64_t delaySamples);
  void stop(AudioSource& source);
  bool isPlaying(const AudioSource& source) const;
  void playClipAtPoint(const std::string& clip, const Vec3& position, float volume);
  // The source is being destroyed: it stops.
  void sourceGone(AudioSource& source);

  ClipLibrary& clips() { return clips_; }
  const ClipLibrary& clips() const { return clips_; }

  void setMasterVolume(float v) { mixer_.setMasterVolume(v); }
  void setMusicVolume(float v) { mixer_.setBusVolume(Mixer::Bus::Music, v); }
  void setEffectsVolume(float v) { mixer_.setBusVolume(Mixer::Bus::Effects, v); }

  // The record since the last take (bounded: past 2,048 entries the oldest half goes).
  const std::vector<AudioEvent>& events() const { return events_; }
  std::vector<AudioEvent> takeEvents();

  // The audio device's thread: the next `frames` mono samples at 44,100 Hz. The frontend closes
  // its device before the engine (and this system) goes away.
  void mix(float* out, int frames) { mixer_.mix(out, frames); }
  void mixInt16(std::int16_t* out, int frames) { mixer_.mixInt16(out, frames); }
  Mixer& mixer() { return mixer_; }

  // Voices the game side believes sound (sources and clips at points).
  std::size_t playingCount() const { return playing_.size() + oneShots_.size(); }

  // End of each frame: volumes and loop flags to the mixer, clips that played out leave.
  void animate(double dt) override;
  // The scene's sounds are made while it loads, so no frame of it waits for synthesis.
  void sceneLoaded(Scene& scene) override;

 private:
  struct Voice {
    Handle<AudioSource> source;
    std::string object;
    std::string clip;
    std::uint64_t mixerVoice = 0;
    double startsAt = 0.0;  // unscaled time when the first sample sounds
    double endsAt = 0.0;    // unscaled time after the last sample (infinite while looping)
    double length = 0.0;    // seconds
    float volume = 1.0f;
    bool loop = false;
  };
  std::shared_ptr<const AudioClip> clipNamed(const std::string& name);
  double now() const;
  void record(const std::string& object, const std::string& clip, const char* event, std::uint64_t delay = 0,
              bool atPoint = false, const Vec3& position = Vec3(0.0f));
  void finish(const AudioSource* key, const char* event);
  // Headless, the mixer's queue would grow with every sound ever played; it keeps the live ones.
  void dropUnheardWhenNothingMixes(double now);

  Engine& engine_;
  ClipLibrary clips_;
  Mixer mixer_;
  std::map<const AudioSource*, Voice> playing_;
  std::vector<Voice> oneShots_;
  std::vector<AudioEvent> events_;
  std::set<std::string> unknownReported_;
  std::set<std::string> scenesPrepared_;  // scenes whose sounds were made at a load
  std::uint64_t nextVoice_ = 1;
  std::uint64_t lastMixed_ = 0;  // samples mixed as of the latest animation phase
  double mixingSeenAt_ = 0.0;    // unscaled time the mixer was last seen mixing (or start-up)
};

}  // namespace kb
