#pragma once
// Small behaviours that effect, music and decoration objects carry so they appear late, remove
// themselves or drift sideways.
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Image.h"

namespace kb {

// Removes its object 4.2 s after the object's first frame: each frame asks again and the first
// request wins, so a hidden object (no frames) is never removed.
class AutoDestruction : public Behaviour {
 public:
  void update() override { invoke("destroyedOjtects", 4.2); }
  void destroyedOjtects() { destroy(&gameObject()); }
  template <class R>
  static void reflect(R& r) {
    r.op("destroyedOjtects", &AutoDestruction::destroyedOjtects);
  }
};

class DestroyWithDelay : public Behaviour {
 public:
  float delay = 0.0f;
  void start() override { destroy(&gameObject(), delay); }
  template <class R>
  static void reflect(R& r) {
    r.field("delay", &DestroyWithDelay::delay);
  }
};

class AwakeParticles : public Behaviour {
 public:
  float delay = 0.0f;
  Handle<GameObject> AwakeParticle;
  Handle<GameObject> AwakeParticle2;
  void start() override { invoke("Delayfloat", delay); }
  void Delayfloat() {
    if (GameObject* o = AwakeParticle.get()) o->setActive(true);
    if (GameObject* o = AwakeParticle2.get()) o->setActive(true);
  }
  template <class R>
  static void reflect(R& r) {
    r.field("delay", &AwakeParticles::delay)
        .field("AwakeParticle", &AwakeParticles::AwakeParticle)
        .field("AwakeParticle2", &AwakeParticles::AwakeParticle2);
    r.op("Delayfloat", &AwakeParticles::Delayfloat);
  }
};

class AwakeWithDelay : public Behaviour {
 public:
  float delay = 0.0f;
  Handle<GameObject> PlayMusicHS;
  void start() override { invoke("Delayfloat", delay); }
  void Delayfloat() {
    if (GameObject* o = PlayMusicHS.get()) o->setActive(true);
  }
  template <class R>
  static void reflect(R& r) {
    r.field("delay", &AwakeWithDelay::delay).field("PlayMusicHS", &AwakeWithDelay::PlayMusicHS);
    r.op("Delayfloat", &AwakeWithDelay::Delayfloat);
  }
};

// Markers without operations: scenes use them to tell effect and button objects apart.
class ParticleEffect : public Behaviour {};
class ButtonCtrl : public Behaviour {};

// Drifts its object toward negative x at a speed drawn when it starts, keeping its vertical
// velocity (gravity, bounces) and holding depth at 0.
class BtnMovement : public Behaviour {
 public:
  float speed = 20.0f;
  void start() override;
  void update() override { Move(); }
  void Move();
  template <class R>
  static void reflect(R& r) {
    r.field("speed", &BtnMovement::speed);
    r.op("Move", &BtnMovement::Move);
  }

 private:
  Handle<RigidBody> rb;
  Handle<Image> sr;
};

}  // namespace kb
