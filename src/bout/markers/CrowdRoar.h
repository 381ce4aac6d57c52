#pragma once
// The crowd at a knockdown: its murmur swells to full and falls back over three seconds, and a
// roar goes up over it. It listens to the bout's hit feedback, so it needs no call from the rules.
#include <cstdint>

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"

namespace kb {

class CrowdRoar : public Behaviour {
 public:
  static constexpr double kFallSeconds = 3.0;

  Handle<AudioSource> crowd;  // the crowd's loop
  Handle<AudioSource> roar;   // played at each knockdown
  float loudest = 1.0f;       // the loop's volume at the top of a swell

  void start() override;
  void update() override;

  template <class R>
  static void reflect(R& r) {
    r.field("crowd", &CrowdRoar::crowd).field("roar", &CrowdRoar::roar).field("loudest", &CrowdRoar::loudest);
  }

 private:
  float usual_ = 0.5f;  // the loop's own volume
  double swell_ = 0.0;  // 1 at a knockdown, down to 0
  std::uint64_t seen_ = 0;
};

}  // namespace kb
