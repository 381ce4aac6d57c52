#pragma once
// The marker that answers the player's blows (and the opponent's right fist): its audio source
// plays before the log line.
#include <string>

#include "bout/markers/ImpactMarker.h"
#include "platform/audio/AudioSource.h"

namespace kb {

class ShowImpact : public ImpactMarker<ShowImpact> {
 public:
  Handle<AudioSource> audio;

  void impact(const Collider& other);

  template <class R>
  static void reflectAudio(R& r) {
    r.field("audio", &ShowImpact::audio);
  }
  template <class R>
  static void reflect(R& r) {
    reflectMarker(r);
  }
};

}  // namespace kb
