#pragma once
// A sound held in memory: mono PCM at 44,100 Hz, kept as 16-bit samples (half the room of floats,
// and the resolution the sound device plays anyway) and read back as floats in -1..1.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kb {

struct AudioClip {
  static constexpr int kSampleRate = 44100;
  static constexpr float kFullScale = 32767.0f;  // a stored sample of 1.0
  static constexpr float kStep = 1.0f / kFullScale;

  AudioClip() = default;
  // Keeps `samples` (floats, clamped to -1..1) as 16-bit samples, each rounded to the nearest step.
  AudioClip(std::string name, const std::vector<float>& samples, bool music = false);

  std::string name;
  std::vector<std::int16_t> pcm;  // each sample times kFullScale
  bool music = false;  // the role suggests the music bus (sources still choose with AudioSource::music)

  static std::int16_t store(float sample);
  // What a float sample reads back as once kept in a clip.
  static float stored(float sample) { return static_cast<float>(store(sample)) * kStep; }
  float sample(std::size_t i) const { return static_cast<float>(pcm[i]) * kStep; }
  std::size_t length() const { return pcm.size(); }
  double seconds() const { return static_cast<double>(pcm.size()) / kSampleRate; }
};

}  // namespace kb
