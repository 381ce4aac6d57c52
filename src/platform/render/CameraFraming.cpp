#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"

namespace kb {

bool CameraFraming::goal(Vec3& out) const {
  std::vector<Vec3> points;
  for (const auto& h : targets)
    if (const GameObject* t = h.get(); t && t->activeInHierarchy()) {
      const Vec3 p = t->transform().position();
      points.push_back(p);
      points.push_back(p + kUp * height);
    }
  if (points.empty()) return false;
  Vec3 centre(0.0f);
  for (const Vec3& p : points) centre += p;
  centre /= static_cast<float>(points.size());

  const Quat rot = gameObject().transform().rotation();
  const Vec3 f = rot * kForward, r = rot * kRight, u = rot * kUp;
  const Camera* cam = gameObject().getComponent<Camera>();
  const float tanV = std::tan(glm::radians((cam ? cam->fieldOfView : 50.0f) * 0.5f)) * std::max(screenHeight, 0.05f);
  const float tanH = tanV / std::max(screenHeight, 0.05f) * std::max(aspect, 0.1f) * std::max(screenWidth, 0.05f);
  // A point at (x, y, z) from the middle is in view from distance d when |x| <= tanH * (d + z),
  // likewise for y: the nearest distance that holds for all of them.
  float d = minDistance;
  for (const Vec3& p : points) {
    const Vec3 o = p - centre;
    const float z = glm::dot(o, f);
    d = std::max(d, (std::fabs(glm::dot(o, r)) + margin) / tanH - z);
    d = std::max(d, (std::fabs(glm::dot(o, u)) + margin) / tanV - z);
  }
  out = centre - f * d;
  return true;
}

void CameraFraming::start() {
  Vec3 g;
  if (goal(g)) gameObject().transform().setPosition(g);
}

void CameraFraming::update() {
  Vec3 g;
  if (!goal(g)) return;
  const float dt = static_cast<float>(Time::deltaTime());
  const float t = smoothing <= 0.0f ? 1.0f : 1.0f - std::exp(-smoothing * dt);
  const Vec3 p = gameObject().transform().position();
  gameObject().transform().setPosition(p + (g - p) * t);
}

}  // namespace kb
