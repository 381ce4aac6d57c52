/*
 * The object's own audio source is looked up once at start, and each trigger entry is filtered by
 * tag before that source plays.
 */
#include "training/drills/buzzerGarbage.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace kb {

void buzzerGarbage::start() { buzzSfx = gameObject().getComponent<AudioSource>(); }

void buzzerGarbage::onTriggerEnter(Collider& other) {
  if (other.gameObject().tag != "DanceBtns") return;
  if (AudioSource* s = buzzSfx.get()) s->play();
}

}  // namespace kb
