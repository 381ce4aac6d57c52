#pragma once
// Vectors and rotations for the whole engine: +Y is up, +Z is an object's forward, +X its right.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Color = glm::vec4;

inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

// The rotation whose forward (+Z) points along `forward`, with `up` as close to its up as possible.
// A zero forward gives the identity rotation.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);

// Spherical interpolation along the shorter arc; t is clamped to 0..1.
Quat slerp(const Quat& from, const Quat& to, float t);

// Euler angles in degrees, applied Z, then X, then Y (yaw last), as level designers write them.
Quat fromEulerDegrees(const Vec3& degrees);
Vec3 toEulerDegrees(const Quat& q);

}  // namespace kb
