#pragma once
// The splash screen: the main menu opens 2.9 s of game time after it starts.
#include "platform/core/Behaviour.h"

namespace kb {

class logo : public Behaviour {
 public:
  static constexpr double kSplashSeconds = 2.9;

  void start() override;
  void logoDelay();

  template <class R>
  static void reflect(R& r) {
    r.op("logoDelay", &logo::logoDelay);
  }
};

}  // namespace kb
