#pragma once
// A sound held in memory: mono float PCM at 44,100 Hz, samples in -1..1.
#include <cstddef>
#include <string>
#include <vector>

namespace kb {

struct AudioClip {
  static constexpr int kSampleRate = 44100;

  std::string name;
  std::vector<float> samples;
  bool music = false;  // the role suggests the music bus (sources still choose with AudioSource::music)

  std::size_t length() const { return samples.size(); }
  double seconds() const { return static_cast<double>(samples.size()) / kSampleRate; }
};

}  // namespace kb
