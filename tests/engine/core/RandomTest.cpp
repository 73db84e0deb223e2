// The bounds of the random draws (integers a..b-1, floats with both bounds included, the bot's
// inclusive integers, the particles' half-open floats), and that their sequences are the same on
// every standard library.
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <random>
#include <vector>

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

TEST(Random, PickAndUniformStayInTheirBounds)
{
	Random r(11);
	std::map<int, int> seen;
	for (int i = 0; i < 20000; ++i)
	{
		++seen[r.Pick(9, 24)];
		const float u = r.Uniform(-1.5f, 2.0f);
		ASSERT_GE(u, -1.5f);
		ASSERT_LT(u, 2.0f);
	}
	ASSERT_EQ(seen.size(), 16u);
	EXPECT_EQ(seen.begin()->first, 9);
	EXPECT_EQ(seen.rbegin()->first, 24);
	EXPECT_EQ(r.Pick(4, 4), 4);
	EXPECT_EQ(r.Pick(4, 1), 4);
	for (int i = 0; i < 1000; ++i)
	{
		const int v = r.Pick(INT_MAX - 1, INT_MAX);
		EXPECT_TRUE(v == INT_MAX - 1 || v == INT_MAX);
		EXPECT_LE(r.Pick(INT_MIN, INT_MIN + 1), INT_MIN + 1);
		(void)r.Pick(INT_MIN, INT_MAX);
	}
}

// The engine's raw sequence is fixed by the C++ standard, so every draw computed from it is the same
// on every standard library: these are the first draws of seed 5 (any build must print them).
TEST(Random, DrawsAreTheSameOnEveryStandardLibrary)
{
	Random r(5);
	std::vector<int> picks;
	for (int i = 0; i < 8; ++i)
		picks.push_back(r.Pick(9, 24));
	std::vector<float> uniforms;
	for (int i = 0; i < 4; ++i)
		uniforms.push_back(r.Uniform(0.0f, 10.0f));
	std::vector<int> ranges;
	for (int i = 0; i < 4; ++i)
		ranges.push_back(r.Range(0, 100));
	EXPECT_EQ(picks, (std::vector<int>{12, 9, 22, 22, 12, 14, 23, 24}));
	EXPECT_EQ(uniforms, (std::vector<float>{4.884112f, 0.89821035f, 6.117439f, 3.967366f}));
	EXPECT_EQ(ranges, (std::vector<int>{11, 12, 18, 88}));
}

#if defined(__GLIBCXX__)
// With GCC's standard library: the bot's and the particles' draws are exactly what its distributions
// gave before they moved here, so bot runs recorded then replay the same.
TEST(Random, PickAndUniformMatchTheDrawsTheyReplaced)
{
	struct Span
	{
		int lo, hi;
	};
	for (const Span s : {Span{9, 24}, Span{3, 6}, Span{0, 0}, Span{-7, 1000000}, Span{INT_MIN, INT_MAX - 3}})
	{
		Random ours(17);
		std::mt19937 theirs(17);
		for (int i = 0; i < 2000; ++i)
			ASSERT_EQ(ours.Pick(s.lo, s.hi), std::uniform_int_distribution<int>(s.lo, s.hi)(theirs)) << s.lo << ".." << s.hi << " draw " << i;
	}
	Random ours(23);
	std::mt19937 theirs(23);
	for (int i = 0; i < 20000; ++i)
		ASSERT_EQ(ours.Uniform(-3.0f, 0.25f), std::uniform_real_distribution<float>(-3.0f, 0.25f)(theirs)) << "draw " << i;
}
#endif

} // namespace
} // namespace lineup
