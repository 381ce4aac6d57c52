#pragma once
// What the renderer looks through: the first active camera of the scene (by `depth`, lowest
// first) draws the 3D view from its object's position and rotation.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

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

// A light for the 3D view: "directional" (along the object's forward), "point", or "spot" (a point
// light shining along the object's forward in a cone `angle` degrees across).
class Light : public Component {
 public:
  std::string kind = "directional";
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  float intensity = 1.0f;
  float range = 10.0f;
  float angle = 60.0f;
  bool castShadows = false;

  template <class R>
  static void reflect(R& r) {
    r.field("kind", &Light::kind)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("range", &Light::range)
        .field("angle", &Light::angle)
        .field("castShadows", &Light::castShadows);
  }
};

// Keeps a group of objects in the middle of a camera's view: each frame the camera (on the same
// object) slides, without turning, to where every active target, from its feet to `height` above
// them and `margin` around, fits in the central `screenWidth` x `screenHeight` part of the view.
// The bout camera frames both fighters with it, clear of the controls at the screen's sides.
class CameraFraming : public Behaviour {
 public:
  std::vector<Handle<GameObject>> targets;
  float margin = 0.6f;        // metres kept around the targets
  float height = 1.8f;        // how tall a target stands
  float screenWidth = 0.5f;   // the part of the view's width the targets may use
  float screenHeight = 0.7f;  // and of its height
  float smoothing = 4.0f;     // how fast the camera follows, per second (0: at once)
  float minDistance = 6.0f;   // never nearer the targets' middle than this
  float aspect = 16.0f / 9.0f;  // width over height of the view; the frontend sets the window's

  void start() override;
  void update() override;
  // Where the camera should be now, or false when no target is active.
  bool goal(Vec3& out) const;

  template <class R>
  static void reflect(R& r) {
    r.field("targets", &CameraFraming::targets)
        .field("margin", &CameraFraming::margin)
        .field("height", &CameraFraming::height)
        .field("screenWidth", &CameraFraming::screenWidth)
        .field("screenHeight", &CameraFraming::screenHeight)
        .field("smoothing", &CameraFraming::smoothing)
        .field("minDistance", &CameraFraming::minDistance)
        .field("aspect", &CameraFraming::aspect);
  }
};

}  // namespace kb
