#pragma once
// A collision volume on an object. Bones of a rig are child objects, so a volume carried by a bone
// sits on the bone's object and moves with the pose. Its tag is its object's tag. A switched-off
// collider neither detects nor is detected.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class Collider : public Component {
 public:
  std::string shape = "box";  // "box", "sphere" or "capsule"
  Vec3 center{0.0f};          // in the object's (or bone's) own space
  Vec3 size{1.0f};            // box edges
  float radius = 0.5f;        // sphere and capsule
  float height = 2.0f;        // capsule, end to end, along `direction`
  int direction = 1;          // capsule axis: 0 = X, 1 = Y, 2 = Z
  bool isTrigger = false;
  std::string layer = "Default";

  bool enabled() const { return enabled_; }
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
        .field("layer", &Collider::layer)
        .field("enabled", &Collider::enabled_);
  }

  void attached() override;
  void detached() override;

 private:
  bool enabled_ = true;
};

}  // namespace kb
