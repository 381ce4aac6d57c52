#include "platform/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"

namespace kb {

Transform* Transform::parent() const {
  GameObject* p = owner_.parent();
  return p ? &p->transform() : nullptr;
}

const std::vector<std::unique_ptr<GameObject>>& Transform::children() const { return owner_.children(); }
int Transform::childCount() const { return static_cast<int>(owner_.children().size()); }

GameObject* Transform::child(int index) const {
  const auto& c = owner_.children();
  return (index >= 0 && index < static_cast<int>(c.size())) ? c[static_cast<std::size_t>(index)].get() : nullptr;
}

GameObject* Transform::find(const std::string& path) const { return owner_.child(path); }

// translate * rotate * scale, written out: the rotation's columns scaled, the position as the last
// column. The same numbers as the three matrix products, without two of them at every level (world
// positions are asked for every bone of every fighter and spectator in every frame).
glm::mat4 Transform::localToWorld() const {
  glm::mat4 m = glm::mat4_cast(localRotation);
  m[0] *= localScale.x;
  m[1] *= localScale.y;
  m[2] *= localScale.z;
  m[3] = glm::vec4(localPosition, 1.0f);
  if (const Transform* p = parent()) return p->localToWorld() * m;
  return m;
}

Vec3 Transform::position() const {
  if (const Transform* p = parent()) return p->transformPoint(localPosition);
  return localPosition;
}

void Transform::setPosition(const Vec3& world) {
  if (const Transform* p = parent())
    localPosition = p->inverseTransformPoint(world);
  else
    localPosition = world;
}

Quat Transform::rotation() const {
  if (const Transform* p = parent()) return glm::normalize(p->rotation() * localRotation);
  return localRotation;
}

void Transform::setRotation(const Quat& world) {
  if (const Transform* p = parent())
    localRotation = glm::normalize(glm::inverse(p->rotation()) * world);
  else
    localRotation = glm::normalize(world);
}

Vec3 Transform::lossyScale() const {
  if (const Transform* p = parent()) return p->lossyScale() * localScale;
  return localScale;
}

Vec3 Transform::transformPoint(const Vec3& local) const { return Vec3(localToWorld() * glm::vec4(local, 1.0f)); }

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
  return Vec3(glm::inverse(localToWorld()) * glm::vec4(world, 1.0f));
}

}  // namespace kb
