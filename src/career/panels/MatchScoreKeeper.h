#pragma once
// Beside the strike spawner of a match scene, which holds the match's score for the win panel:
// a bout has no targets, so the keeper stops the spawner's spawning on its first frame, before the
// first target would be due.
#include "platform/core/Behaviour.h"

namespace kb {

class MatchScoreKeeper : public Behaviour {
 public:
  void update() override;

  template <class R>
  static void reflect(R&) {}

 private:
  bool done_ = false;
};

}  // namespace kb
