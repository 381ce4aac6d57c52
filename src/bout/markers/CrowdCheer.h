#pragma once
// The crowd on its feet at a knockdown: as the bout reports one, every animated spectator below
// this object cross-fades to a cheer (the clips in `clips`, taken seat by seat in turn), and goes
// back to its own chain of clips at that chain's next change. It reads the bout's hit feedback,
// as the roar does, so the rules never call it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"

namespace kb {

class CrowdCheer : public Behaviour {
 public:
  std::vector<std::string> clips{"celebration", "celebration2"};
  float fade = 0.2f;  // seconds of the cross-fade into the cheer

  void start() override;
  void update() override;

  template <class R>
  static void reflect(R& r) {
    r.field("clips", &CrowdCheer::clips).field("fade", &CrowdCheer::fade);
  }

 private:
  std::uint64_t seen_ = 0;
};

}  // namespace kb
