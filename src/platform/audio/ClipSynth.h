#pragma once
// Small building blocks for synthesising clips: oscillators, noise, envelopes and filters written
// into a float buffer. Everything is deterministic: noise comes from the synth's own generator,
// seeded once, so the same seed always gives the same samples (the game's Random is left alone).
#include <cstdint>
#include <vector>

namespace kb {

class ClipSynth {
 public:
  static constexpr double kRate = 44100.0;

  explicit ClipSynth(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}

  // A fresh silent buffer of `seconds`.
  static std::vector<float> silence(double seconds);
  static std::size_t samplesFor(double seconds);

  // White noise in -1..1 from the synth's generator.
  float noise();

  // Adds a sine whose frequency glides exponentially from `f0` to `f1` Hz, from `start` for `seconds`.
  static void addSweep(std::vector<float>& buf, double start, double seconds, double f0, double f1, float gain);
  // Adds a tone of a waveform: 0 sine, 1 square, 2 saw, 3 triangle.
  static void addTone(std::vector<float>& buf, double start, double seconds, double freq, float gain, int wave = 0,
                      double vibratoHz = 0.0, double vibratoDepth = 0.0);
  // Adds white noise, low-passed with a one-pole filter of `cutoffHz`.
  void addNoise(std::vector<float>& buf, double start, double seconds, float gain, double cutoffHz);

  // Multiplies [start, start+seconds) by an attack-decay envelope: linear attack, exponential decay
  // with time constant `decay` seconds; silence outside the range is left alone.
  static void envelope(std::vector<float>& buf, double start, double seconds, double attack, double decay);
  // Multiplies the whole buffer by a linear fade in and out (in seconds) to avoid clicks.
  static void fade(std::vector<float>& buf, double in, double out);
  // Scales the buffer so its peak is `peak`.
  static void normalise(std::vector<float>& buf, float peak);
  // Mixes `src` into `dst` from `start` seconds, scaled by `gain`, clipped to dst's length.
  static void mixInto(std::vector<float>& dst, const std::vector<float>& src, double start, float gain);

 private:
  std::uint32_t state_;
};

}  // namespace kb
