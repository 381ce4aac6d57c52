#pragma once
// A collision volume on an object. Bones of a rig are child objects, so a volume carried by a bone
// sits on the bone's object and moves with the pose. Its tag is its object's tag. A switched-off
// collider neither detects nor is detected.
//
// A trigger (isTrigger) reports every collider that begins to overlap it to the behaviours on its
// object (onTriggerEnter), once per entry. A solid collider blocks rigid bodies and root motion.
// `layer` names the collision layer; which layers meet is scene data (CollisionLayers).
// A collider with `entersOnce` enters each trigger at most once while it stays switched on: a
// striking fist that passes through a hit zone and back in one swing is one entry.
// Sizes are in the object's own space and follow its scale: a box takes `size` times the scale,
// a sphere `radius` times the largest scale, a capsule `height` times the scale along `direction`
// and `radius` times the larger of the two other scales.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class PhysicsSystem;

class Collider : public Component {
 public:
  ~Collider() override;

  std::string shape = "box";  // "box", "sphere" or "capsule"
  Vec3 center{0.0f};          // in the object's (or bone's) own space
  Vec3 size{1.0f};            // box edges
  float radius = 0.5f;        // sphere and capsule
  float height = 2.0f;        // capsule, end to end, along `direction`
  int direction = 1;          // capsule axis: 0 = X, 1 = Y, 2 = Z
  bool isTrigger = false;
  bool entersOnce = false;
  std::string layer = "Default";

  bool enabled() const { return enabled_; }
  // Switching a collider off makes it leave every volume at once: switched on again while it
  // overlaps a trigger, it enters anew and the trigger hears of it after the next fixed step.
  void setEnabled(bool on);

  template <class R>
  static void reflect(R& r) {
    r.field("shape", &Collider::shape)
        .field("center", &Collider::center)
        .field("size", &Collider::size)
        .field("radius", &Collider::radius)
        .field("height", &Collider::height)
        .field("direction", &Collider::direction)
        .field("isTrigger", &Collider::isTrigger)
        .field("entersOnce", &Collider::entersOnce)
        .field("layer", &Collider::layer)
        .field("enabled", &Collider::enabled_);
  }

  void attached() override;
  void detached() override;
  void activeChanged(bool nowActive) override;

 private:
  friend class PhysicsSystem;
  bool enabled_ = true;
  PhysicsSystem* system_ = nullptr;  // the world this volume is registered with
};

}  // namespace kb
