#include "engine/nav/NavBox.h"

#include <cmath>
#include <limits>

namespace lineup {

std::optional<NavBox::Column> NavBox::ColumnAt(float x, float z) const
{
	// Slab test of the line p(t) = (x, t, z) against each pair of faces, in the box's frame.
	const Vec3 rel(x - center.x, -center.y, z - center.z);
	float tMin = -std::numeric_limits<float>::infinity();
	float tMax = std::numeric_limits<float>::infinity();
	float exitNormalY = 1.0f;
	for (int i = 0; i < 3; ++i)
	{
		const float origin = glm::dot(rel, axis[i]);
		const float slope = axis[i].y; // d(local coordinate)/dt, the line running along world y
		const float h = halfExtents[i];
		if (std::fabs(slope) < 1e-7f)
		{
			if (std::fabs(origin) >= h)
				return std::nullopt;
			continue;
		}
		float t0 = (-h - origin) / slope;
		float t1 = (h - origin) / slope;
		if (t0 > t1)
			std::swap(t0, t1);
		if (t0 > tMin)
			tMin = t0;
		if (t1 < tMax)
		{
			tMax = t1;
			// The line leaves through the face whose outward normal points up the line.
			exitNormalY = std::fabs(slope);
		}
	}
	// Equal bounds are kept: a box of zero height is still a floor.
	if (tMax < tMin)
		return std::nullopt;
	return Column{tMin, tMax, exitNormalY};
}

void NavBox::Bounds(Vec3& outMin, Vec3& outMax) const
{
	Vec3 reach(0.0f);
	for (int i = 0; i < 3; ++i)
		reach += glm::abs(axis[i]) * halfExtents[i];
	outMin = center - reach;
	outMax = center + reach;
}

} // namespace lineup
