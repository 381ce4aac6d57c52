#pragma once
// A burst of sparks, as far as the game needs one: its main duration, and what the renderer draws.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class ParticleSystem : public Component {
 public:
  float duration = 1.0f;  // the main duration, in seconds
  bool playOnAwake = true;
  int burst = 24;         // sparks per burst
  float speed = 3.0f;
  float size = 0.05f;
  Color color{1.0f, 0.8f, 0.3f, 1.0f};

  void play();
  void stop();
  bool isPlaying() const { return playing_; }
  float elapsed() const { return elapsed_; }
  void advance(float dt);

  void activeChanged(bool nowActive) override;
  void attached() override;
  void detached() override;
  ~ParticleSystem() override;

  // What the renderer draws: each spark of the burst flies out from the object's position along
  // its own fixed direction, falls a little and fades out over the main duration. A pure function
  // of the elapsed time, so a burst looks the same every run. Empty when not playing.
  struct Spark {
    Vec3 position{0.0f};
    float size = 0.0f;
    Color color{1.0f};
  };
  std::vector<Spark> sparks() const;
  bool everPlayed() const { return everPlayed_; }

  template <class R>
  static void reflect(R& r) {
    r.field("duration", &ParticleSystem::duration)
        .field("playOnAwake", &ParticleSystem::playOnAwake)
        .field("burst", &ParticleSystem::burst)
        .field("speed", &ParticleSystem::speed)
        .field("size", &ParticleSystem::size)
        .field("color", &ParticleSystem::color)
        .field("isPlaying", &ParticleSystem::playing_);
  }

 private:
  bool playing_ = false;
  bool everPlayed_ = false;
  float elapsed_ = 0.0f;
};

}  // namespace kb
