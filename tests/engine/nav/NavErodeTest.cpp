// Erosion at the small radii leaves exactly the areas Recast's own erosion leaves, on heightfields
// with holes, steps, unwalkable spans and stacked layers.
#include "engine/nav/NavErode.h"
#include "tests/engine/nav/RecastFields.h"

#include <recastnavigation/Recast.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace lineup::testing {
namespace {

using Free = RecastFree;

/// A heightfield of `w` x `h` columns: floors at a few heights with gaps, some unwalkable, and a
/// second storey over part of it, drawn from `seed`.
std::unique_ptr<rcHeightfield, Free> Field(int w, int h, uint32_t seed)
{
	std::unique_ptr<rcHeightfield, Free> hf(rcAllocHeightfield());
	const float bmin[3] = {0, 0, 0};
	const float bmax[3] = {w * 0.25f, 20.0f, h * 0.25f};
	rcContext ctx(false);
	EXPECT_TRUE(rcCreateHeightfield(&ctx, *hf, w, h, bmin, bmax, 0.25f, 0.2f));
	auto next = [&seed] {
		seed = seed * 1664525u + 1013904223u;
		return seed >> 8;
	};
	for (int z = 0; z < h; ++z)
		for (int x = 0; x < w; ++x)
		{
			const uint32_t r = next() % 100;
			if (r < 3)
				continue; // a hole
			// Patches of a few heights, so neighbours often connect and sometimes step too high.
			const int patch = static_cast<int>((x / 5 + z / 4 + next() % 2) % 4);
			// Now and then a column stands a step higher than the climb, so some neighbours connect
			// on one path round a corner and not on the other.
			const int bump = next() % 6 == 0 ? 3 : 0;
			const unsigned short top = static_cast<unsigned short>(10 + patch * (patch == 3 ? 4 : 1) + bump);
			const unsigned char area = r < 5 ? RC_NULL_AREA : RC_WALKABLE_AREA;
			EXPECT_TRUE(rcAddSpan(&ctx, *hf, x, z, 0, top, area, 2));
			if (x > w / 3 && x < w / 2 + 3 && z > h / 4 && (next() % 10) != 0)
				EXPECT_TRUE(rcAddSpan(&ctx, *hf, x, z, 30, 32, RC_WALKABLE_AREA, 2));
		}
	return hf;
}

TEST(NavErode, SmallRadiiLeaveTheAreasRecastLeaves)
{
	struct Case
	{
		int w, h;
		uint32_t seed;
	};
	const Case cases[] = {{20, 16, 1}, {40, 30, 7}, {64, 17, 12345}, {25, 60, 99}, {50, 50, 2024}};
	rcContext ctx(false);
	for (const Case& c : cases)
		for (int radius : {1, 2})
		{
			SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << " seed " << c.seed << " radius " << radius);
			auto hf = Field(c.w, c.h, c.seed);
			std::unique_ptr<rcCompactHeightfield, Free> theirs(rcAllocCompactHeightfield());
			std::unique_ptr<rcCompactHeightfield, Free> ours(rcAllocCompactHeightfield());
			ASSERT_TRUE(rcBuildCompactHeightfield(&ctx, 10, 2, *hf, *theirs));
			ASSERT_TRUE(rcBuildCompactHeightfield(&ctx, 10, 2, *hf, *ours));
			ASSERT_TRUE(rcErodeWalkableArea(&ctx, radius, *theirs));
			ASSERT_TRUE(ErodeSmallRadius(*ours, radius));
			ExpectSameAreas(*ours, *theirs);
		}
	// Radii it does not cover are left to Recast.
	auto hf = Field(8, 8, 1);
	std::unique_ptr<rcCompactHeightfield, Free> chf(rcAllocCompactHeightfield());
	ASSERT_TRUE(rcBuildCompactHeightfield(&ctx, 10, 2, *hf, *chf));
	std::vector<unsigned char> before(chf->areas, chf->areas + chf->spanCount);
	EXPECT_FALSE(ErodeSmallRadius(*chf, 3));
	EXPECT_TRUE(std::equal(before.begin(), before.end(), chf->areas));
}

} // namespace
} // namespace lineup::testing
