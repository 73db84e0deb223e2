#pragma once
// Math types of the engine: glm underneath, the game's conventions on top.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace lineup {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Linear RGBA colour, components 0..1.
using Color = glm::vec4;

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;

/// Rotation by `radians` about the unit `axis` (as glm::angleAxis, with the engine's own sine and cosine).
Quat AngleAxis(float radians, const Vec3& axis);

/// Euler angles in degrees (pitch x, yaw y, roll z) to a rotation that applies z, then x, then y
/// (about the fixed axes), so q = Ry * Rx * Rz.
Quat EulerToQuat(const Vec3& degrees);

/// The inverse of EulerToQuat; every angle is returned in [0, 360). At a pitch of ±90 the roll is
/// folded into the yaw and read back as 0.
Vec3 QuatToEuler(const Quat& q);

/// Wraps an angle in degrees into [0, 360).
float WrapDegrees(float degrees);

inline const Quat kIdentityQuat{1.0f, 0.0f, 0.0f, 0.0f};

} // namespace lineup
