#include "training/drills/barbellSFX.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace kb {

void barbellSFX::onTriggerEnter(Collider& /*other*/) {
  // The clang asks only whether the player's limbs exist, not what touched the bar.
  Scene* scene = gameObject().scene();
  if (!scene) return;
  for (const char* limb : {"RKick", "playerRHand", "playerHand", "Lkick"}) {
    if (!scene->findWithTag(limb)) continue;
    if (AudioSource* s = hitSFx.get()) s->play();
    Log::write("BarBellHittingSFX");
    return;
  }
}

}  // namespace kb
