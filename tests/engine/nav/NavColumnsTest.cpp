// The nav grid's own columns give the compact heightfield Recast's rcAddSpan, its two walkable
// filters and rcBuildCompactHeightfield give, field for field, on columns of overlapping,
// touching and stacked spans of mixed areas; the erosion reading the columns' links leaves the
// areas Recast's erosion leaves.
#include "engine/nav/NavColumns.h"
#include "engine/nav/NavErode.h"
#include "tests/engine/nav/RecastFields.h"

#include <recastnavigation/Recast.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace lineup::testing {
namespace {

using Free = RecastFree;

struct Add
{
	int x, z;
	unsigned smin, smax;
	unsigned char area;
};

/// Spans for a `w` x `h` grid drawn from `seed`: most columns a floor, some empty, some with boxes
/// on, in or over the floor (merging with it or leaving a gap of a few cells), some unwalkable, a few
/// towers of many thin layers (a block of them in one corner). With `patches` the floors are level
/// over patches of columns and few boxes stand on them, so erosion leaves some of them walkable.
std::vector<Add> Spans(int w, int h, uint32_t seed, bool patches)
{
	auto next = [&seed] {
		seed = seed * 1664525u + 1013904223u;
		return seed >> 8;
	};
	std::vector<Add> out;
	for (int z = 0; z < h; ++z)
		for (int x = 0; x < w; ++x)
		{
			const uint32_t r = next() % 100;
			if (r < 4)
				continue;
			// Patches: floors level over a few columns, a step of one or two cells between them.
			const unsigned floor = patches ? 8 + static_cast<unsigned>((x / 6 + z / 5) % 3) : 8 + next() % 4;
			out.push_back({x, z, 0, floor, static_cast<unsigned char>(r < 10 ? RC_NULL_AREA : RC_WALKABLE_AREA)});
			const int extra = patches ? (next() % 8 == 0 ? 1 : 0) : static_cast<int>(next() % 4);
			for (int e = 0; e < extra; ++e)
			{
				const unsigned bottom = floor - 3 + next() % 20;
				const unsigned top = bottom + 1 + next() % 6;
				out.push_back({x, z, bottom, top, static_cast<unsigned char>(next() % 3 == 0 ? RC_NULL_AREA : RC_WALKABLE_AREA)});
			}
			// Towers stand alone here and there and side by side in one corner, where links to
			// layers past the 6 bits' reach are refused.
			if (r >= 97 || (x < 2 && z < 2))
				for (unsigned layer = 0; layer < 70; ++layer)
					out.push_back({x, z, 40 + layer * 12, 41 + layer * 12, RC_WALKABLE_AREA});
		}
	// The order boxes come in decides merges of areas: shuffle it.
	for (size_t i = out.size(); i > 1; --i)
		std::swap(out[i - 1], out[next() % i]);
	return out;
}

struct Case
{
	int w, h;
	uint32_t seed;
	int walkableHeight, walkableClimb;
};
const Case kCases[] = {{20, 16, 1, 10, 2}, {40, 30, 7, 4, 1}, {64, 17, 12345, 10, 3}, {25, 60, 99, 2, 0}, {50, 50, 2024, 6, 2}};
const float kCell = 0.25f;
const float kCellHeight = 0.2f;

/// The case's spans (see Spans) through Recast (into `theirs`) and through `columns` (into `ours`).
void BuildBoth(const Case& c, bool patches, NavColumns& columns, rcCompactHeightfield& theirs, rcCompactHeightfield& ours)
{
	rcContext ctx(false);
	const float bmin[3] = {-3.0f, -1.0f, 2.0f};
	const float bmax[3] = {-3.0f + c.w * kCell, 1200.0f * kCellHeight, 2.0f + c.h * kCell};
	std::unique_ptr<rcHeightfield, Free> hf(rcAllocHeightfield());
	ASSERT_TRUE(rcCreateHeightfield(&ctx, *hf, c.w, c.h, bmin, bmax, kCell, kCellHeight));
	columns.Reset(c.w, c.h);
	for (const Add& a : Spans(c.w, c.h, c.seed, patches))
	{
		ASSERT_TRUE(rcAddSpan(&ctx, *hf, a.x, a.z, static_cast<unsigned short>(a.smin), static_cast<unsigned short>(a.smax), a.area, c.walkableClimb));
		columns.Add(a.x, a.z, a.smin, a.smax, a.area, c.walkableClimb);
	}
	rcFilterLowHangingWalkableObstacles(&ctx, c.walkableClimb, *hf);
	rcFilterWalkableLowHeightSpans(&ctx, c.walkableHeight, *hf);
	ASSERT_TRUE(rcBuildCompactHeightfield(&ctx, c.walkableHeight, c.walkableClimb, *hf, theirs));
	ASSERT_TRUE(columns.BuildCompact(c.walkableHeight, c.walkableClimb, bmin, bmax, kCell, kCellHeight, ours));
}

TEST(NavColumns, CompactHeightfieldIsRecasts)
{
	for (const Case& c : kCases)
	{
		SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << " seed " << c.seed);
		NavColumns columns;
		std::unique_ptr<rcCompactHeightfield, Free> theirs(rcAllocCompactHeightfield());
		std::unique_ptr<rcCompactHeightfield, Free> ours(rcAllocCompactHeightfield());
		BuildBoth(c, false, columns, *theirs, *ours);
		if (::testing::Test::HasFatalFailure())
			return;

		EXPECT_EQ(ours->width, theirs->width);
		EXPECT_EQ(ours->height, theirs->height);
		ASSERT_EQ(ours->spanCount, theirs->spanCount);
		EXPECT_EQ(ours->walkableHeight, theirs->walkableHeight);
		EXPECT_EQ(ours->walkableClimb, theirs->walkableClimb);
		EXPECT_EQ(ours->borderSize, theirs->borderSize);
		EXPECT_EQ(ours->maxDistance, theirs->maxDistance);
		EXPECT_EQ(ours->maxRegions, theirs->maxRegions);
		for (int i = 0; i < 3; ++i)
		{
			EXPECT_EQ(ours->bmin[i], theirs->bmin[i]);
			EXPECT_EQ(ours->bmax[i], theirs->bmax[i]);
		}
		EXPECT_EQ(ours->cs, theirs->cs);
		EXPECT_EQ(ours->ch, theirs->ch);
		EXPECT_EQ(ours->dist, nullptr);
		int cellsDiffer = 0, spansDiffer = 0, linked = 0, unlinked = 0, walkable = 0, deep = 0;
		for (int i = 0; i < c.w * c.h; ++i)
		{
			const rcCompactCell& a = ours->cells[i];
			const rcCompactCell& b = theirs->cells[i];
			cellsDiffer += a.index != b.index || a.count != b.count ? 1 : 0;
			deep += b.count > RC_NOT_CONNECTED ? 1 : 0;
		}
		for (int i = 0; i < ours->spanCount; ++i)
		{
			const rcCompactSpan& a = ours->spans[i];
			const rcCompactSpan& b = theirs->spans[i];
			spansDiffer += a.y != b.y || a.reg != b.reg || a.con != b.con || a.h != b.h || ours->areas[i] != theirs->areas[i] ? 1 : 0;
			for (int dir = 0; dir < 4; ++dir)
				(rcGetCon(b, dir) == RC_NOT_CONNECTED ? unlinked : linked) += 1;
			walkable += theirs->areas[i] != RC_NULL_AREA ? 1 : 0;
		}
		EXPECT_EQ(cellsDiffer, 0);
		EXPECT_EQ(spansDiffer, 0);
		// The fields hold what the case is about: links made and refused, and columns deeper than a
		// link reaches.
		EXPECT_GT(linked, 0);
		EXPECT_GT(unlinked, 0);
		EXPECT_GT(walkable, 0);
		EXPECT_GT(deep, 0);
	}
}

TEST(NavColumns, ErosionThroughItsLinksIsRecasts)
{
	rcContext ctx(false);
	for (const Case& c : kCases)
		for (int radius : {1, 2})
		{
			SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << " seed " << c.seed << " radius " << radius);
			NavColumns columns;
			std::unique_ptr<rcCompactHeightfield, Free> theirs(rcAllocCompactHeightfield());
			std::unique_ptr<rcCompactHeightfield, Free> ours(rcAllocCompactHeightfield());
			BuildBoth(c, true, columns, *theirs, *ours);
			if (::testing::Test::HasFatalFailure())
				return;
			ASSERT_EQ(ours->spanCount, theirs->spanCount);
			ASSERT_TRUE(rcErodeWalkableArea(&ctx, radius, *theirs));
			ASSERT_TRUE(ErodeSmallRadius(*ours, radius, columns.Links()));
			ExpectSameAreas(*ours, *theirs);
		}
}

} // namespace
} // namespace lineup::testing
