/*
 * Composes a shape's world matrix so that its rotation turns it about its own center.
 */
#include "platform/anim/Shape.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Transform.h"

namespace kb {

glm::mat4 Shape::localToWorld() const {
  return glm::translate(transform().localToWorld(), center) * glm::mat4_cast(rotation);
}

}  // namespace kb
