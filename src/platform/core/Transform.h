#pragma once
// Position, rotation and scale of an object relative to its parent, with world-space views.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace kb {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }

  Vec3 localPosition{0.0f};
  Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale{1.0f};

  Vec3 position() const;
  void setPosition(const Vec3& world);
  Quat rotation() const;
  void setRotation(const Quat& world);
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }

  // Local-to-world matrix (translation * rotation * scale, parents first).
  glm::mat4 localToWorld() const;
  Vec3 transformPoint(const Vec3& local) const;
  Vec3 inverseTransformPoint(const Vec3& world) const;

  void translate(const Vec3& delta) { setPosition(position() + delta); }

  Transform* parent() const;
  const std::vector<std::unique_ptr<GameObject>>& children() const;
  int childCount() const;
  GameObject* child(int index) const;
  // Child by name or slash path ("Arm/Hand"), hidden children included.
  GameObject* find(const std::string& path) const;

 private:
  GameObject& owner_;
};

}  // namespace kb
