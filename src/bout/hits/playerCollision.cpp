#include "bout/hits/playerCollision.h"

#include <string>

#include "bout/fighter/fighterController.h"
#include "platform/core/Log.h"

namespace kb {

void playerCollision::onTriggerEnter(Collider& other) {
  const std::string tag = other.tag();
  if (tag == "EnemyRHand" || tag == "EnemyLHand" || tag == "RKick") {
    if (fighterController* f = fighterController::instance.get()) f->react();
    Log::write("EnemyHityou");
  } else if (tag == "Lkick") {
    if (fighterController* f = fighterController::instance.get()) f->enemyReactLow();
    Log::write("You hit enemy Lkick");
  }
}

}  // namespace kb
