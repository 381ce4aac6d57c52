/*
 * Keeps one generator state for the whole process, so a result depends on the seed and on how many
 * draws came before it. Both range functions and value draw through next, and an extra draw
 * anywhere shifts all later results.
 */
#include "platform/core/Random.h"

namespace kb {
namespace {
// xoshiro256** seeded through splitmix64.
struct State {
  std::uint64_t s[4];
};
std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
State make(std::uint64_t seed) {
  State st;
  // splitmix advances `seed` through its reference, so each word is mixed from a different input.
  for (auto& v : st.s) v = splitmix(seed);
  return st;
}
State& state() {
  static State st = make(0x6b69636b626f7574ull);
  return st;
}
inline std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::seed(std::uint64_t seed) { state() = make(seed); }

std::uint64_t Random::next() {
  auto& s = state().s;
  const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = rotl(s[3], 45);
  return result;
}

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened before subtracting, because a span such as INT_MIN to INT_MAX overflows int. For
  // range(-2, 3) the span is 5, and a draw with remainder 4 gives 2.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  // Rejection sampling keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  do r = next();
  while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(r % span));
}

float Random::value() {
  // 24 random bits over 2^24 - 1 so both ends are reachable.
  return static_cast<float>(next() >> 40) / 16777215.0f;
}

float Random::range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * value();
}

}  // namespace kb
