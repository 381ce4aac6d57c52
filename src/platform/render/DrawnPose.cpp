#include "platform/render/DrawnPose.h"

#include <cmath>
#include <algorithm>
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
    c.fadeLength = tippedOver(root, c) ? kRiseFade : kFade;
    c.fadeLeft = c.fadeLength;
    for (auto& [o, b] : c.bones) {
      b.fromPosition = b.position;
      b.fromRotation = b.rotation;
    }
  }
  c.state = state;
  plantFeet(root, c);
  return c;
}

// Whether the character was last drawn lying or sitting on the floor: a bone at the top of its
// skeleton (the hips) leans further from upright than a standing body does.
bool DrawnPoses::tippedOver(const GameObject& root, const Character& c) {
  for (const auto& [o, b] : c.bones)
    if (b.drawn && o->parent() == &root && (b.rotation * kUp).y < kTippedOver) return true;
  return false;
}

namespace {
const GameObject* below(const GameObject& root, const std::string& name) {
  for (const auto& ch : root.children()) {
    if (ch->name == name) return ch.get();
    if (const GameObject* g = below(*ch, name)) return g;
  }
  return nullptr;
}
// The rotation that turns direction `from` onto `to`, about the point `at`.
glm::mat4 turnAbout(const Vec3& at, const Vec3& from, const Vec3& to) {
  const float lf = glm::length(from), lt = glm::length(to);
  if (lf < 1e-5f || lt < 1e-5f) return glm::mat4(1.0f);
  const Vec3 a = from / lf, b = to / lt;
  const Vec3 axis = glm::cross(a, b);
  const float s = glm::length(axis), c = glm::dot(a, b);
  if (s < 1e-6f) return glm::mat4(1.0f);  // already along it (legs never fold back on themselves)
  const Quat q = glm::angleAxis(std::atan2(s, c), axis / s);
  return glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(q) * glm::translate(glm::mat4(1.0f), -at);
}
}  // namespace

// Each leg (thigh, shin, foot, as the fighter rig names them) as a two-bone chain: the knee bends
// so the ankle reaches where the foot is planted; the foot keeps its animated turn.
void DrawnPoses::plantFeet(const GameObject& root, Character& c) {
  if (!c.feetFound) {
    c.feetFound = true;
    const char* names[2][3] = {{"lThigh", "lShin", "lFoot"}, {"rThigh", "rShin", "rFoot"}};
    for (int i = 0; i < 2; ++i) {
      c.feet[i].thigh = below(root, names[i][0]);
      c.feet[i].shin = below(root, names[i][1]);
      c.feet[i].foot = below(root, names[i][2]);
    }
  }
  const float floorY = root.transform().position().y;
  for (Foot& f : c.feet) {
    if (!f.thigh || !f.shin || !f.foot || f.shin->parent() != f.thigh || f.foot->parent() != f.shin) continue;
    const glm::mat4 thigh = animatedWorld(*f.thigh, root, c), shin = animatedWorld(*f.shin, root, c),
                    foot = animatedWorld(*f.foot, root, c);
    const Vec3 hip(thigh[3]), knee(shin[3]), ankle(foot[3]);
    const bool down = ankle.y - floorY < kPlantedHeight;
    Vec3 target = ankle;
    if (down && !f.planted) {
      f.planted = true;
      f.at = ankle;
    }
    if (!down) f.planted = false;
    if (f.planted) {
      const Vec3 off = ankle - f.at;
      if (glm::length(Vec3(off.x, 0.0f, off.z)) > kStride) {
        // Carried too far: step to where the animation has it.
        f.stepFrom = f.at;
        f.stepLeft = kStepSeconds;
        f.at = ankle;
      }
      target = Vec3(f.at.x, ankle.y, f.at.z);
    }
    if (f.stepLeft > 0.0f) {
      f.stepLeft = std::max(0.0f, f.stepLeft - dt_);
      const float t = 1.0f - f.stepLeft / kStepSeconds;
      const Vec3 from(f.stepFrom.x, ankle.y, f.stepFrom.z);
      target = glm::mix(from, target, t * t * (3.0f - 2.0f * t)) + Vec3(0.0f, 0.08f * std::sin(t * 3.14159265f), 0.0f);
    }
    if (glm::distance(target, ankle) < 1e-4f) continue;
    // The knee on the circle where thigh and shin meet, on the side the animation bends it to.
    const float l1 = glm::distance(hip, knee), l2 = glm::distance(knee, ankle);
    Vec3 toTarget = target - hip;
    const float d = std::clamp(glm::length(toTarget), 1e-3f, l1 + l2 - 1e-3f);
    const Vec3 u = glm::normalize(toTarget);
    Vec3 bend = (knee - hip) - u * glm::dot(knee - hip, u);
    if (glm::length(bend) < 1e-4f) bend = Vec3(root.transform().localToWorld()[2]);
    const Vec3 v = glm::normalize(bend - u * glm::dot(bend, u));
    const float cosA = std::clamp((l1 * l1 + d * d - l2 * l2) / (2.0f * l1 * d), -1.0f, 1.0f);
    const Vec3 newKnee = hip + l1 * (cosA * u + std::sqrt(1.0f - cosA * cosA) * v);
    const glm::mat4 turnThigh = turnAbout(hip, knee - hip, newKnee - hip);
    const Vec3 ankleAfter = Vec3(turnThigh * Vec4(ankle, 1.0f));
    const glm::mat4 turnShin = turnAbout(newKnee, ankleAfter - newKnee, hip + u * d - newKnee);
    const Vec3 reached = Vec3(turnShin * Vec4(ankleAfter, 1.0f));
    c.bones[f.thigh].world = turnThigh * thigh;
    c.bones[f.shin].world = turnShin * turnThigh * shin;
    c.bones[f.foot].world = glm::translate(glm::mat4(1.0f), reached - ankle) * foot;
  }
}

glm::mat4 DrawnPoses::world(const GameObject& bone, const GameObject& root, const std::string& state) {
  if (&bone == &root || !bone.parent()) return bone.transform().localToWorld();
  Character& c = character(root, state);
  return animatedWorld(bone, root, c);
}

glm::mat4 DrawnPoses::animatedWorld(const GameObject& bone, const GameObject& root, Character& c) {
  if (&bone == &root || !bone.parent()) return bone.transform().localToWorld();
  Bone& b = c.bones[&bone];
  if (b.frame == frame_) return b.world;
  b.frame = frame_;
  const Transform& t = bone.transform();
  Vec3 position = t.localPosition;
  Quat rotation = t.localRotation;
  if (c.fadeLeft > 0.0f && b.drawn) {
    float w = 1.0f - c.fadeLeft / c.fadeLength;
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
  const glm::mat4 parent = animatedWorld(*bone.parent(), root, c);
  b.world = parent * glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(shown) *
            glm::scale(glm::mat4(1.0f), t.localScale);
  return b.world;
}

}  // namespace kb
