#include "training/drills/DestroyBtn.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"

namespace kb {

void DestroyBtn::onTriggerEnter(Collider& other) {
  // The volume asks whether any target exists, not whether a target entered.
  Scene* scene = gameObject().scene();
  if (!scene || !scene->findWithTag("DanceBtns")) return;
  if (AudioSource* s = buzzSfx.get()) s->play();
  destroy(&other.gameObject());
}

}  // namespace kb
