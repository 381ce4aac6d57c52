/*
 * Times one burst and computes its sparks afresh from the elapsed time, so no spark state is
 * stored between frames. play() restarts the clock, advance() moves it and ends the burst at
 * duration, and sparks() returns nothing once it has ended.
 */
#include "platform/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/LiveList.h"
#include "platform/core/Transform.h"

namespace kb {

void ParticleSystem::play() {
  playing_ = true;
  everPlayed_ = true;
  elapsed_ = 0.0f;
}
void ParticleSystem::stop() { playing_ = false; }
void ParticleSystem::advance(float dt) {
  if (!playing_) return;
  elapsed_ += dt;
  if (elapsed_ >= duration) playing_ = false;
}
void ParticleSystem::activeChanged(bool nowActive) {
  if (nowActive && playOnAwake) play();
}
void ParticleSystem::attached() { LiveList<ParticleSystem>::add(this); }
void ParticleSystem::detached() { LiveList<ParticleSystem>::remove(this); }
ParticleSystem::~ParticleSystem() { LiveList<ParticleSystem>::remove(this); }

std::vector<ParticleSystem::Spark> ParticleSystem::sparks() const {
  std::vector<Spark> out;
  if (!playing_ || burst <= 0 || duration <= 0.0f) return out;
  const Vec3 origin = transform().position();
  const float life = std::clamp(elapsed_ / duration, 0.0f, 1.0f);
  const float golden = 2.39996323f;  // the golden angle spreads directions evenly
  out.reserve(static_cast<std::size_t>(burst));
  for (int i = 0; i < burst; ++i) {
    // Directions over the upper part of a sphere, speeds varying by a fixed pattern.
    const float up = 1.0f - 1.6f * (static_cast<float>(i) + 0.5f) / static_cast<float>(burst);
    // The horizontal part that keeps dir at unit length.
    const float ring = std::sqrt(std::max(0.0f, 1.0f - up * up));
    const float a = golden * static_cast<float>(i);
    const Vec3 dir{ring * std::cos(a), up, ring * std::sin(a)};
    // The factor lies between 0.6 and 1: spark 0 gets 0.6 + 0.4 * 0.854, about 0.94 of speed.
    const float v = speed * (0.6f + 0.4f * std::fmod(0.618034f * static_cast<float>(i * 7 + 3), 1.0f));
    const float t = elapsed_;
    Spark s;
    s.position = origin + dir * v * t + Vec3{0.0f, -4.9f * t * t, 0.0f};
    // Halfway through the burst, size is down to 75% and alpha to half.
    s.size = size * (1.0f - 0.5f * life);
    s.color = color;
    s.color.a *= 1.0f - life;
    out.push_back(s);
  }
  return out;
}

}  // namespace kb
