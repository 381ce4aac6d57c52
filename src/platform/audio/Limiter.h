#pragma once
// The master's limiter: no sample leaves it above `ceiling` (just under full scale), so the mix
// never clips however many sounds pile up. It turns the gain down at once when a sample would pass
// the ceiling and lets it back up smoothly, over about a tenth of a second.
namespace kb {

class Limiter {
 public:
  static constexpr float kCeiling = 0.89f;  // about -1 dB below full scale

  explicit Limiter(float ceiling = kCeiling, double releaseSeconds = 0.12, double rate = 44100.0);

  // In place.
  void process(float* samples, int count);
  float gain() const { return gain_; }

 private:
  float ceiling_;
  float release_;  // how much of the way back to full gain each sample goes
  float gain_ = 1.0f;
};

}  // namespace kb
