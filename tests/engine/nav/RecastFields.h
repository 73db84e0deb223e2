#pragma once
// Recast's heightfields in tests: owners that free them, and the comparison of two eroded fields.
#include <recastnavigation/Recast.h>

#include <gtest/gtest.h>

namespace lineup::testing {

struct RecastFree
{
	void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
	void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};

/// Our erosion's areas are Recast's, span for span; the field keeps some walkable spans and loses
/// some, so the case shows something.
inline void ExpectSameAreas(const rcCompactHeightfield& ours, const rcCompactHeightfield& theirs)
{
	ASSERT_EQ(ours.spanCount, theirs.spanCount);
	int walkable = 0, differ = 0;
	for (int i = 0; i < ours.spanCount; ++i)
	{
		walkable += theirs.areas[i] != RC_NULL_AREA ? 1 : 0;
		differ += ours.areas[i] != theirs.areas[i] ? 1 : 0;
	}
	EXPECT_EQ(differ, 0);
	EXPECT_GT(walkable, 0);
	EXPECT_LT(walkable, ours.spanCount);
}

} // namespace lineup::testing
