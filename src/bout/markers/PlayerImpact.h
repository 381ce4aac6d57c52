#pragma once
// The marker that answers the opponent's blows: the impact clip plays once at the marker,
// after the log line.
#include <string>

#include "bout/markers/ImpactMarker.h"

namespace kb {

class PlayerImpact : public ImpactMarker<PlayerImpact> {
 public:
  std::string audio;  // a clip name, played once at the marker's position

  void impact(const Collider& other);

  template <class R>
  static void reflectAudio(R& r) {
    r.field("audio", &PlayerImpact::audio);
  }
  template <class R>
  static void reflect(R& r) {
    reflectMarker(r);
  }
};

}  // namespace kb
