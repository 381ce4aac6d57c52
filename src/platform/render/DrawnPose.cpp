#include "platform/render/DrawnPose.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace kb {

void DrawnPoses::beginFrame(float dt) {
  ++frame_;
  dt_ = dt;
  // Characters not drawn last frame are forgotten (their scene is gone or they are hidden).
  for (auto it = characters_.begin(); it != characters_.end();)
    it = it->second.frame + 1 < frame_ ? characters_.erase(it) : std::next(it);
}

DrawnPoses::Character& DrawnPoses::character(const GameObject& root, const std::string& state) {
  Character& c = characters_[&root];
  if (c.frame == frame_) return c;
  const bool first = c.frame == 0;
  c.frame = frame_;
  c.fadeLeft = std::max(0.0f, c.fadeLeft - dt_);
  c.idleTime = state == "Idle" ? c.idleTime + dt_ : 0.0;
  if (!first && state != c.state) {
    // Ease from the pose as drawn now.
    c.fadeLeft = kFade;
    for (auto& [o, b] : c.bones) {
      b.fromPosition = b.position;
      b.fromRotation = b.rotation;
    }
  }
  c.state = state;
  return c;
}

glm::mat4 DrawnPoses::world(const GameObject& bone, const GameObject& root, const std::string& state) {
  if (&bone == &root || !bone.parent()) return bone.transform().localToWorld();
  Character& c = character(root, state);
  Bone& b = c.bones[&bone];
  if (b.frame == frame_) return b.world;
  b.frame = frame_;
  const Transform& t = bone.transform();
  Vec3 position = t.localPosition;
  Quat rotation = t.localRotation;
  if (c.fadeLeft > 0.0f && b.drawn) {
    float w = 1.0f - c.fadeLeft / kFade;
    w = w * w * (3.0f - 2.0f * w);
    position = glm::mix(b.fromPosition, position, w);
    rotation = slerp(b.fromRotation, rotation, w);
  }
  b.position = position;
  b.rotation = rotation;
  b.drawn = true;
  Quat shown = rotation;
  if (c.idleTime > 0.0 && bone.name == "chest") {
    // Breath comes in over the first second of standing still.
    const double phase = std::sin(c.idleTime * 2.0 * 3.14159265358979 / kBreathSeconds);
    const float ramp = static_cast<float>(std::min(c.idleTime, 1.0));
    shown = rotation * glm::angleAxis(glm::radians(kBreathDegrees * ramp * static_cast<float>(phase)), kRight);
  }
  const glm::mat4 parent = world(*bone.parent(), root, state);
  b.world = parent * glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(shown) *
            glm::scale(glm::mat4(1.0f), t.localScale);
  return b.world;
}

}  // namespace kb
