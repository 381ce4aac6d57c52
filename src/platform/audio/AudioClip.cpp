/*
 * Converts float samples to 16-bit ones as a clip is built.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kb {

AudioClip::AudioClip(std::string clipName, const std::vector<float>& samples, bool isMusic)
    : name(std::move(clipName)), music(isMusic) {
  pcm.resize(samples.size());
  std::transform(samples.begin(), samples.end(), pcm.begin(), store);
}

std::int16_t AudioClip::store(float sample) {
  // Clamping first keeps the result within int16_t: 2.0 is stored as 32767 and -1.0 as -32767.
  return static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * kFullScale));
}

}  // namespace kb
