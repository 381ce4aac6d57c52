#pragma once
// Keeps the spectators moving: each clip-animated spectator below the crowd's root gets an
// endless chain of random clips, each started at a random point and held for a random time.
#include <string>
#include <vector>

#include "platform/anim/ClipAnimation.h"
#include "platform/core/Behaviour.h"

namespace kb {

class Audience : public Behaviour {
 public:
  void start() override;
  Routine setAnimation(Handle<ClipAnimation> anim);

  template <class R>
  static void reflect(R& r) {
    r.readOnly("names", [](const Audience& a) { return a.names; });
  }

 private:
  // The next link of a spectator's chain, started as a sequence of its own.
  void continueChain(Handle<ClipAnimation> anim);
  // "celebration3" is listed but the draw takes the first five only.
  std::vector<std::string> names{"idle", "applause", "applause2", "celebration", "celebration2", "celebration3"};
};

}  // namespace kb
