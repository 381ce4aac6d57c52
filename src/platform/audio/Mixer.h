#pragma once
// Sums the playing voices into the output, sample-accurately: a voice started with a delay of N
// samples is silent for exactly the first N samples of the block it begins in (and of the blocks
// after, for longer delays).
//
// Threads: the game thread sends commands (start, stop, volume, loop); the audio device's thread
// calls mix(). Commands wait in a queue under a mutex that each side holds only to append or to
// swap the queue, and take effect at the start of the next mixed block, in the order they were
// sent. The bus volumes are atomics. Voices are touched by the mixing thread only.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/Limiter.h"

namespace kb {

class Mixer {
 public:
  enum class Bus { Effects, Music };

  Mixer();

  // Game thread. A start on a voice id that is still sounding restarts it.
  void start(std::uint64_t voice, std::shared_ptr<const AudioClip> clip, std::uint64_t delaySamples, float volume,
             bool loop, Bus bus);
  void stop(std::uint64_t voice);
  void setVolume(std::uint64_t voice, float volume);
  void setLoop(std::uint64_t voice, bool loop);
  void stopAll();

  // Any thread. Volumes are clamped to 0..1.
  void setMasterVolume(float v);
  void setBusVolume(Bus bus, float v);
  float masterVolume() const { return master_.load(); }
  float busVolume(Bus bus) const { return bus == Bus::Music ? music_.load() : effects_.load(); }

  // Game thread. Commands waiting for the next mixed block.
  std::size_t queued() const;
  // Game thread. Drops the waiting commands of every voice whose start is still waiting too and
  // that `sounding` says is over by now: nothing of it was heard, and a device that began mixing
  // later must not play it late. Voice ids are taken to be used for one start each (the audio
  // system never reuses one); other commands keep their order.
  void dropUnheard(const std::function<bool(std::uint64_t)>& sounding);

  // The sum of the voices is taken down by this much before the master's limiter, so that a few
  // sounds at once still pass untouched and only a pile-up is limited.
  static constexpr float kHeadroom = 0.6f;

  // Audio thread: writes `frames` mono samples (overwriting `out`): the voices' sum with headroom,
  // through the limiter, so no sample exceeds Limiter::kCeiling.
  void mix(float* out, int frames);
  void mixInt16(std::int16_t* out, int frames);

  // Samples mixed so far and voices left sounding after the last block (diagnostics and tests).
  std::uint64_t samplesMixed() const { return mixed_.load(); }
  int activeVoices() const { return active_.load(); }

 private:
  struct Command {
    enum Kind { Start, Stop, Volume, Loop, StopAll };
    Kind kind = Start;
    std::uint64_t voice = 0;
    std::shared_ptr<const AudioClip> clip;
    std::uint64_t delay = 0;
    float volume = 1.0f;
    bool loop = false;
    Bus bus = Bus::Effects;
  };
  struct Voice {
    std::uint64_t id;
    std::shared_ptr<const AudioClip> clip;
    std::uint64_t delay;   // samples of silence left before the first sample
    std::size_t position;  // next sample of the clip
    float volume;
    bool loop;
    Bus bus;
  };
  void send(Command c);
  void apply(Command& c);
  Voice* find(std::uint64_t id);

  mutable std::mutex queueMutex_;
  std::vector<Command> queue_;    // guarded by queueMutex_
  std::vector<Command> working_;  // mixing thread only
  std::vector<Voice> voices_;     // mixing thread only
  std::vector<float> scratch_;    // mixing thread only
  Limiter limiter_;               // mixing thread only
  std::atomic<float> master_{1.0f};
  std::atomic<float> music_{1.0f};
  std::atomic<float> effects_{1.0f};
  std::atomic<std::uint64_t> mixed_{0};
  std::atomic<int> active_{0};
};

}  // namespace kb
