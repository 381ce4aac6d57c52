#pragma once
// A solid shape the renderer draws on its object: the body parts of a rig sit on bone objects,
// props carry their own. Box: `size` is the edge lengths. Sphere: `size.x` is the diameter.
// Capsule: `size.x` is the diameter and `size.y` the length end to end, along the shape's own Y.
// `center` and `rotation` place the shape in its object's space. `pattern` names a surface the
// renderer paints in its own way ("canvas": the ring's woven, marked canvas); empty: plain colour.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kb {

class Shape : public Component {
 public:
  std::string shape = "box";  // "box", "sphere" or "capsule"
  Vec3 size{1.0f};
  Vec3 center{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  bool visible = true;
  std::string pattern;

  // The shape's frame in world space (object's local-to-world, then center and rotation); scale
  // the unit shape by `size` on top of it.
  glm::mat4 localToWorld() const;

  template <class R>
  static void reflect(R& r) {
    r.field("shape", &Shape::shape)
        .field("size", &Shape::size)
        .field("center", &Shape::center)
        .field("rotation", &Shape::rotation)
        .field("color", &Shape::color)
        .field("visible", &Shape::visible)
        .field("pattern", &Shape::pattern);
  }
};

}  // namespace kb
