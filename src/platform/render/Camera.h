#pragma once
// What the renderer looks through: the first active camera of the scene (by `depth`, lowest
// first) draws the 3D view from its object's position and rotation.
#include "platform/core/Component.h"
#include <string>

#include "platform/core/Math.h"

namespace kb {

class Camera : public Component {
 public:
  float fieldOfView = 50.0f;  // vertical, degrees
  float nearPlane = 0.1f;
  float farPlane = 200.0f;
  Color background{0.08f, 0.09f, 0.12f, 1.0f};
  int depth = 0;

  template <class R>
  static void reflect(R& r) {
    r.field("fieldOfView", &Camera::fieldOfView)
        .field("nearPlane", &Camera::nearPlane)
        .field("farPlane", &Camera::farPlane)
        .field("background", &Camera::background)
        .field("depth", &Camera::depth);
  }
};

// A light for the 3D view: "directional" (along the object's forward) or "point".
class Light : public Component {
 public:
  std::string kind = "directional";
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  float intensity = 1.0f;
  float range = 10.0f;
  bool castShadows = false;

  template <class R>
  static void reflect(R& r) {
    r.field("kind", &Light::kind)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("castShadows", &Light::castShadows);
  }
};

void registerRenderTypes();

}  // namespace kb
