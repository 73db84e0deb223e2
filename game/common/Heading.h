#pragma once
// The game's shared rules for headings, horizontal distance and countdown timers.
#include "engine/core/Math.h"
#include "engine/core/Trig.h"

#include <cmath>

namespace lineup {

constexpr float kGameDegToRad = 0.017453292f;
constexpr float kGameRadToDeg = 57.29578f;

/// Unit horizontal direction of heading h (degrees): (sin h, 0, cos h); 0 is +z, 90 is +x.
inline Vec3 HeadingDirection(float headingDegrees)
{
	const float r = headingDegrees * kGameDegToRad;
	return Vec3(Sin(r), 0.0f, Cos(r));
}

/// Heading of a horizontal offset (dx, dz) in degrees: atan(dx / dz) for dz > 0, that + 180 for
/// dz < 0; for dz = 0 it is 90 or -90 by the sign of dx, and `whenZero` when there is no offset.
/// The result lies in [-90, 270) and is not wrapped.
inline float HeadingOfOffset(float dx, float dz, float whenZero)
{
	if (dz != 0.0f)
	{
		const float a = Atan(dx / dz) * kGameRadToDeg;
		return dz > 0.0f ? a : a + 180.0f;
	}
	if (dx > 0.0f)
		return 90.0f;
	if (dx < 0.0f)
		return -90.0f;
	return whenZero;
}

/// Signed shortest turn in degrees from heading `from` to heading `to`, in (-180, 180]; a turn of
/// exactly half a circle reads as +180.
inline float ShortestAngle(float from, float to)
{
	float d = std::fmod(to - from, 360.0f);
	if (d < 0.0f)
		d += 360.0f;
	if (d > 180.0f)
		d -= 360.0f;
	return d;
}

/// Distance in x and z only.
inline float HorizontalDistance(const Vec3& a, const Vec3& b)
{
	const float dx = a.x - b.x;
	const float dz = a.z - b.z;
	return std::sqrt(dx * dx + dz * dz);
}

/// Advances a countdown timer by `dt`. A timer runs while it is above 0; returns true exactly once,
/// in the step in which it reaches 0 or below (its expiry action runs then). A timer at or below 0
/// is left alone.
inline bool TickCountdown(float& timer, float dt)
{
	if (timer <= 0.0f)
		return false;
	timer -= dt;
	return timer <= 0.0f;
}

} // namespace lineup
