#pragma once
// The 50-box route both benchmark suites build: the nav mesh build times it alone, the level change
// as a whole level. Header-only so that each suite's executable takes it without a library.
#include "engine/core/Math.h"
#include "engine/core/Random.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace lineup {

struct RouteBox
{
	Vec3 center;
	Vec3 size;
	float pitch = 0.0f; ///< degrees about x
};

struct FiftyBoxRoute
{
	std::vector<RouteBox> boxes;
	/// Top centres of the flat slabs, in route order.
	std::vector<Vec3> flatTops;
	/// Along z, gaps included.
	float length = 0.0f;
};

/// 40 slabs of varying height along +z with gaps, steps and 12-degree ramps, and 10 blocks
/// standing on them; about 390 units long.
inline FiftyBoxRoute MakeFiftyBoxRoute(Random& random)
{
	FiftyBoxRoute route;
	float z = 0.0f;
	float top = 0.0f;
	for (int i = 0; i < 40; ++i)
	{
		const float length = random.Range(6.0f, 14.0f);
		const float width = random.Range(6.0f, 12.0f);
		if (i % 8 == 7)
		{
			// A ramp up to the next slab.
			const float pitch = 12.0f;
			const float rise = length * std::sin(pitch * kDegToRad);
			route.boxes.push_back({{0, top + rise * 0.5f - 0.5f, z + length * 0.5f}, {width, 1, length}, -pitch});
			top += rise;
		}
		else
		{
			top += random.Range(-0.3f, 0.3f);
			const float x = random.Range(-2.0f, 2.0f);
			route.boxes.push_back({{x, top - 0.5f, z + length * 0.5f}, {width, 1, length}});
			route.flatTops.push_back({x, top, z + length * 0.5f});
		}
		z += length + (i % 5 == 4 ? 2.0f : 0.0f);
	}
	route.length = z;
	for (int i = 0; i < 10; ++i)
	{
		const Vec3 at = route.flatTops[static_cast<size_t>(i * 7) % route.flatTops.size()];
		route.boxes.push_back({{at.x + random.Range(-1.5f, 1.5f), at.y + 0.75f, at.z}, {2, 1.5f, 2}});
	}
	return route;
}

} // namespace lineup
