/*
 * Builds sounds by arithmetic on mono float buffers: a caller makes a silent buffer, adds sweeps,
 * tones and noise, then shapes and scales the sum. Times in seconds become sample indexes through
 * one rounding helper, and writing stops at the buffer's end, so no step lengthens it. Only the
 * noise generator keeps state between calls, so reordering noise calls changes the samples.
 */
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>

namespace kb {
namespace {
constexpr double kTau = 6.283185307179586;

// Rounds to the nearest sample and takes negative times as 0: 0.0005 s is 22.05 samples, so 22.
std::size_t index(double seconds) { return static_cast<std::size_t>(std::max(0.0, seconds) * ClipSynth::kRate + 0.5); }

// The phase counts cycles, not radians, and only its fraction matters.
double wave(int kind, double phase) {
  const double p = phase - std::floor(phase);
  switch (kind) {
    case 1: return p < 0.5 ? 1.0 : -1.0;
    case 2: return 2.0 * p - 1.0;
    case 3: return p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p;
    default: return std::sin(kTau * p);
  }
}
}  // namespace

std::size_t ClipSynth::samplesFor(double seconds) { return index(seconds); }

std::vector<float> ClipSynth::silence(double seconds) { return std::vector<float>(index(seconds), 0.0f); }

float ClipSynth::noise() {
  // xorshift32: small, fast and the same on every machine.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // The state is never 0, as the constructor replaces a zero seed and the shifts keep it nonzero;
  // the largest state maps to exactly 1.
  return static_cast<float>(state_ / 2147483647.5 - 1.0);
}

void ClipSynth::addSweep(std::vector<float>& buf, double start, double seconds, double f0, double f1, float gain) {
  const std::size_t a = index(start), n = index(seconds);
  double phase = 0.0;
  for (std::size_t i = 0; i < n && a + i < buf.size(); ++i) {
    const double t = static_cast<double>(i) / std::max<std::size_t>(1, n);
    // Equal ratios in equal times: 140 to 45 Hz passes about 79 Hz halfway. Both frequencies must
    // be above zero.
    const double f = f0 * std::pow(f1 / f0, t);
    // Summing the steps keeps the wave continuous while the pitch moves.
    phase += f / kRate;
    buf[a + i] += gain * static_cast<float>(std::sin(kTau * phase));
  }
}

void ClipSynth::addTone(std::vector<float>& buf, double start, double seconds, double freq, float gain, int kind,
                        double vibratoHz, double vibratoDepth) {
  const std::size_t a = index(start), n = index(seconds);
  double phase = 0.0;
  for (std::size_t i = 0; i < n && a + i < buf.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double f = freq * (1.0 + vibratoDepth * std::sin(kTau * vibratoHz * t));
    phase += f / kRate;
    buf[a + i] += gain * static_cast<float>(wave(kind, phase));
  }
}

void ClipSynth::addNoise(std::vector<float>& buf, double start, double seconds, float gain, double cutoffHz) {
  const std::size_t a = index(start), n = index(seconds);
  // A lower cutoff gives a smaller k, about 0.12 at 900 Hz, so y follows the noise more slowly.
  const double k = 1.0 - std::exp(-kTau * cutoffHz / kRate);
  double y = 0.0;
  for (std::size_t i = 0; i < n && a + i < buf.size(); ++i) {
    y += k * (noise() - y);
    buf[a + i] += gain * static_cast<float>(y);
  }
}

void ClipSynth::envelope(std::vector<float>& buf, double start, double seconds, double attack, double decay) {
  const std::size_t a = index(start), n = index(seconds);
  for (std::size_t i = 0; i < n && a + i < buf.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    // With an attack of 0 the division is never reached.
    double g = t < attack ? t / attack : std::exp(-(t - attack) / decay);
    buf[a + i] *= static_cast<float>(g);
  }
}

void ClipSynth::fade(std::vector<float>& buf, double in, double out) {
  const std::size_t nIn = index(in), nOut = index(out), n = buf.size();
  for (std::size_t i = 0; i < nIn && i < n; ++i) buf[i] *= static_cast<float>(i) / nIn;
  for (std::size_t i = 0; i < nOut && i < n; ++i) buf[n - 1 - i] *= static_cast<float>(i) / nOut;
}

void ClipSynth::normalise(std::vector<float>& buf, float peak) {
  float m = 0.0f;
  for (float s : buf) m = std::max(m, std::fabs(s));
  // A silent or empty buffer stays as it is, which avoids dividing by zero.
  if (m <= 0.0f) return;
  const float g = peak / m;
  for (float& s : buf) s *= g;
}

void ClipSynth::mixInto(std::vector<float>& dst, const std::vector<float>& src, double start, float gain) {
  const std::size_t a = index(start);
  for (std::size_t i = 0; i < src.size() && a + i < dst.size(); ++i) dst[a + i] += gain * src[i];
}

}  // namespace kb
