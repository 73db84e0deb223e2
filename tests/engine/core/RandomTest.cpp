// The bounds of the two random draws: integers a..b-1, floats with both bounds included.
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

namespace lineup {
namespace {

TEST(Random, IntegerDrawCoversAToBMinusOneNeverB)
{
	Random r(7);
	std::map<int, int> seen;
	for (int i = 0; i < 20000; ++i)
		++seen[r.Range(-3, 4)];
	ASSERT_EQ(seen.size(), 7u);
	EXPECT_EQ(seen.begin()->first, -3);
	EXPECT_EQ(seen.rbegin()->first, 3);
	for (const auto& [value, count] : seen)
		EXPECT_GT(count, 2000) << value << " is drawn about 1 in 7";

	// Spans at the ends of int.
	for (int i = 0; i < 1000; ++i)
	{
		EXPECT_EQ(r.Range(INT_MAX - 1, INT_MAX), INT_MAX - 1);
		const int low = r.Range(INT_MIN, INT_MIN + 2);
		EXPECT_TRUE(low == INT_MIN || low == INT_MIN + 1);
		EXPECT_LT(r.Range(0, 1 << 30), 1 << 30);
	}
}

TEST(Random, IntegerDrawWithBNotAboveAGivesA)
{
	Random r(1);
	EXPECT_EQ(r.Range(5, 5), 5);
	EXPECT_EQ(r.Range(5, 2), 5);
	EXPECT_EQ(r.Range(-1, -8), -1);
}

TEST(Random, FloatDrawIncludesBothBounds)
{
	// Seed 3 reaches the lowest and the highest draw within its first 10 million values.
	Random r(3);
	const float a = -2.5f, b = 4.0f;
	bool sawA = false, sawB = false;
	for (int i = 0; i < 12000000 && !(sawA && sawB); ++i)
	{
		const float v = r.Range(a, b);
		ASSERT_GE(v, a);
		ASSERT_LE(v, b);
		sawA = sawA || v == a;
		sawB = sawB || v == b;
	}
	EXPECT_TRUE(sawA);
	EXPECT_TRUE(sawB);

	EXPECT_EQ(r.Range(1.25f, 1.25f), 1.25f);
	for (int i = 0; i < 1000; ++i)
	{
		const float v = r.Range(3.0f, -1.0f);
		EXPECT_TRUE(v >= -1.0f && v <= 3.0f) << "reversed bounds still bound the draw";
	}
}

} // namespace
} // namespace lineup
