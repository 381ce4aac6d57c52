/*
 * Sorts what enters the player's hit zone by its tag and hands the blow to the current fighter;
 * with no fighter registered, only the log line remains.
 */
#include "bout/hits/playerCollision.h"

#include <string>

#include "bout/SceneRefs.h"
#include "bout/fighter/fighterController.h"
#include "platform/core/Log.h"

namespace kb {

void playerCollision::onTriggerEnter(Collider& other) {
  const std::string tag = other.tag();
  // Tags must match in case too: "RKick" but "Lkick".
  if (tag == "EnemyRHand" || tag == "EnemyLHand" || tag == "RKick") {
    bout::ask<fighterController>(&fighterController::react);
    Log::write("EnemyHityou");
  } else if (tag == "Lkick") {
    bout::ask<fighterController>(&fighterController::enemyReactLow);
    Log::write("You hit enemy Lkick");
  }
}

}  // namespace kb
