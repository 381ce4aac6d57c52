#pragma once
// What both impact markers share: the flash of two graphics, the effect copy that lives for the
// particle system's main duration, and the two delayed calls that hide everything again
// (the animator off at 0.3 s, the graphics hidden at 0.9 s).
//
// A marker covers the whole hit zone of its fighter, so every blow that lands passes through it;
// the graphics and the effect copy go where the blow landed (the point of the marker's volume
// nearest the striking limb), and each impact is told to the hit feedback.
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

namespace kb {

class Collider;

template <class Self>
class ImpactMarker : public Behaviour {
 public:
  Handle<Animator> anim;
  Handle<GameObject> pSystems;
  Handle<GameObject> pSystems2;
  Handle<GameObject> SFX;
  Handle<ParticleSystem> particles;

  void awake() override {
    prepareImpactSounds();
    if (pSystems || pSystems2) spawnEffect();
  }
  void start() override {
    if (Animator* a = anim.get()) a->enabled = false;
  }
  void onTriggerEnter(Collider& other) override;
  // Where a limb entering the marker lands: the point of the marker's volume nearest the limb's
  // centre (the marker's own position when it has no volume).
  Vec3 contactPoint(const Collider& limb) const;

  void destroyPointer() {
    invoke("erasegraffic", 0.6);
    if (Animator* a = anim.get()) a->enabled = false;
  }
  void erasegraffic() {
    if (GameObject* g = pSystems.get()) g->setActive(false);
    if (GameObject* g = pSystems2.get()) g->setActive(false);
  }

  template <class R>
  static void reflectMarker(R& r) {
    r.field("anim", &Self::anim);
    Self::reflectAudio(r);
    r.field("pSystems", &Self::pSystems)
        .field("pSystems2", &Self::pSystems2)
        .field("SFX", &Self::SFX)
        .field("particles", &Self::particles);
    r.op("destroyPointer", &Self::destroyPointer).op("erasegraffic", &Self::erasegraffic);
  }

 protected:
  // A copy of the effect at `at` (the marker's position by default), upright; returns it.
  GameObject* spawnEffect() { return spawnEffect(transform().position()); }
  GameObject* spawnEffect(const Vec3& at) {
    GameObject* tmpl = SFX.get();
    if (!tmpl) return nullptr;
    GameObject* copy = instantiate(*tmpl);
    if (!copy) return nullptr;
    copy->transform().setPosition(at);
    copy->transform().setRotation(Quat{1.0f, 0.0f, 0.0f, 0.0f});
    return copy;
  }
  // The impact's effect copy and graphics at the contact point of `limb`.
  void flashAt(const Collider& limb, bool onPlayer);
  // The attacks' impact sounds are chosen in code, not named in a field, so the scene's load
  // does not see them: they are made as the marker wakes, not in the frame of the first blow.
  static void prepareImpactSounds();
};

}  // namespace kb
