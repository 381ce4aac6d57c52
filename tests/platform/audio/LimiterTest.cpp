// The master's limiter: a pile-up of loud sounds never passes the ceiling, a quiet mix passes
// untouched, and the gain comes back after a loud moment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/Limiter.h"
#include "platform/audio/Mixer.h"

namespace kb {
namespace {

std::shared_ptr<const AudioClip> tone(float amplitude, std::size_t length) {
  std::vector<float> samples;
  for (std::size_t i = 0; i < length; ++i)
    samples.push_back(amplitude * static_cast<float>(std::sin(0.05 * static_cast<double>(i))));
  return std::make_shared<AudioClip>("tone", samples);
}

float peak(const std::vector<float>& b) {
  float p = 0.0f;
  for (float s : b) p = std::max(p, std::fabs(s));
  return p;
}

TEST(Limiter, EightFullScaleVoicesStayUnderTheCeiling) {
  Mixer m;
  for (std::uint64_t v = 1; v <= 8; ++v) m.start(v, tone(1.0f, 44100), 0, 1.0f, false, Mixer::Bus::Effects);
  std::vector<float> out(4410);
  m.mix(out.data(), static_cast<int>(out.size()));
  EXPECT_LE(peak(out), Limiter::kCeiling + 1e-6f);
  EXPECT_GT(peak(out), Limiter::kCeiling * 0.98f) << "limited, not silenced";
}

TEST(Limiter, AQuietMixPassesUntouchedAndTheGainRecovers) {
  Limiter l;
  std::vector<float> quiet(1000, 0.4f);
  l.process(quiet.data(), 1000);
  EXPECT_FLOAT_EQ(quiet.back(), 0.4f);
  std::vector<float> loud(100, 3.0f);
  l.process(loud.data(), 100);
  EXPECT_LE(peak(loud), Limiter::kCeiling + 1e-6f);
  std::vector<float> after(44100, 0.4f);  // a second later
  l.process(after.data(), static_cast<int>(after.size()));
  EXPECT_NEAR(after.back(), 0.4f, 0.001f);
}

}  // namespace
}  // namespace kb
