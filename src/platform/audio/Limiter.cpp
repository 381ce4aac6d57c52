/*
 * Scales samples in place by a gain that carries over from call to call, so consecutive blocks
 * join without a jump.
 */
#include "platform/audio/Limiter.h"

#include <cmath>

namespace kb {

Limiter::Limiter(float ceiling, double releaseSeconds, double rate)
    : ceiling_(ceiling), release_(static_cast<float>(1.0 - std::exp(-1.0 / (releaseSeconds * rate)))) {}

void Limiter::process(float* samples, int count) {
  for (int i = 0; i < count; ++i) {
    gain_ += (1.0f - gain_) * release_;
    const float level = std::fabs(samples[i]);
    // A peak of 1.78 against a ceiling of 0.89 sets the gain to 0.5.
    if (level * gain_ > ceiling_) gain_ = ceiling_ / level;
    samples[i] *= gain_;
  }
}

}  // namespace kb
