#include "engine/core/Math.h"

#include "engine/core/Trig.h"

#include <cmath>

namespace lineup {

Quat AngleAxis(float radians, const Vec3& axis)
{
	float s, c;
	SinCos(radians * 0.5f, s, c);
	return Quat(c, axis * s);
}

Quat EulerToQuat(const Vec3& degrees)
{
	const Vec3 r = degrees * kDegToRad;
	const Quat qx = AngleAxis(r.x, Vec3(1, 0, 0));
	const Quat qy = AngleAxis(r.y, Vec3(0, 1, 0));
	const Quat qz = AngleAxis(r.z, Vec3(0, 0, 1));
	return glm::normalize(qy * qx * qz);
}

float WrapDegrees(float degrees)
{
	float d = std::fmod(degrees, 360.0f);
	if (d < 0.0f)
		d += 360.0f;
	// fmod of a tiny negative number can round up to exactly 360.
	if (d >= 360.0f)
		d -= 360.0f;
	return d;
}

Vec3 QuatToEuler(const Quat& qIn)
{
	const Quat q = glm::normalize(qIn);
	// Rotation matrix of Ry * Rx * Rz; read pitch from m[2][1] (row 1, column 2 in math notation).
	const glm::mat3 m = glm::mat3_cast(q);
	// glm is column-major: m[col][row].
	const float sinPitch = -m[2][1];
	float pitch, yaw, roll;
	if (std::fabs(sinPitch) < 0.9999995f)
	{
		pitch = Asin(sinPitch);
		yaw = Atan2(m[2][0], m[2][2]);
		roll = Atan2(m[0][1], m[1][1]);
	}
	else
	{
		// Gimbal lock: roll folds into yaw.
		pitch = sinPitch > 0.0f ? 1.5707963f : -1.5707963f;
		yaw = Atan2(-m[0][2], m[0][0]);
		roll = 0.0f;
	}
	return Vec3(WrapDegrees(pitch * kRadToDeg), WrapDegrees(yaw * kRadToDeg), WrapDegrees(roll * kRadToDeg));
}

} // namespace lineup
