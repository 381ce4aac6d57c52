/*
 * A flag passes control between the frame update and a routine: the routine lowers it before
 * waiting and raises it afterwards, which lets the update start the next one.
 */
#include "training/drills/SFXSpawner.h"

#include "platform/core/Engine.h"

namespace kb {

void SFXSpawner::update() {
  if (canSpawn) startRoutine(spawnOnce());
}

Routine SFXSpawner::spawnOnce() {
  Handle<GameObject> copy;
  if (const GameObject* tmpl = SFX.get()) {
    copy = instantiate(*tmpl);
    if (GameObject* c = copy.get()) {
      c->transform().setPosition(transform().position());
      c->transform().setRotation(Quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
  }
  // Lowered even when no copy was made, so an unset template also waits out spawnDelay before the
  // next try.
  canSpawn = false;
  co_await wait(spawnDelay);
  canSpawn = true;
  const ParticleSystem* p = particles.get();
  if (GameObject* c = copy.get()) destroy(c, p ? p->duration : 0.0);
}

}  // namespace kb
