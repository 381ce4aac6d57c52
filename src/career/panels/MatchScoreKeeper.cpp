/*
 * Cancels the pending calls of the spawner on its own object, looking for it only once.
 */
#include "career/panels/MatchScoreKeeper.h"

#include "training/targets/spawnerScript.h"

namespace kb {

void MatchScoreKeeper::update() {
  if (done_) return;
  done_ = true;
  if (spawnerScript* s = gameObject().getComponent<spawnerScript>()) s->cancelInvoke();
}

}  // namespace kb
