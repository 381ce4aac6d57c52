#pragma once
// A looping effect: a copy of the effect template appears at this object about every
// `spawnDelay` seconds and each copy lives `spawnDelay` plus the particle duration.
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace kb {

class SFXSpawner : public Behaviour {
 public:
  Handle<ParticleSystem> particles;  // its main duration extends each copy's life
  Handle<GameObject> SFX;            // the effect template
  float spawnDelay = 1.0f;

  void start() override { canSpawn = true; }
  void update() override;

  template <class R>
  static void reflect(R& r) {
    r.field("particles", &SFXSpawner::particles)
        .field("SFX", &SFXSpawner::SFX)
        .field("spawnDelay", &SFXSpawner::spawnDelay)
        .readOnly("canSpawn", [](const SFXSpawner& s) { return s.canSpawn; });
  }

 private:
  Routine spawnOnce();

  bool canSpawn = false;
};

}  // namespace kb
