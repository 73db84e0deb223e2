// Keyframed curves: cubic Hermite between keys, clamped outside them, length = last key time.
#include "engine/anim/Curve.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

TEST(Curve, EvaluatesHermiteBetweenKeys)
{
	// Tangents equal to each segment's slope make the curve the straight polyline.
	const Curve polyline({{0, 0, 1, 1}, {1, 1, 1, -1}, {3, -1, -1, -1}});
	// Start 1 with slope 2, end 3 with slope 4 over 2 s: 8s^3 - 10s^2 + 4s + 1 with s = t / 2.
	const Curve cubic({{0, 1, 0, 2}, {2, 3, 4, 0}});
	// Flat tangents: smoothstep between the values.
	const Curve ease({{0, 0, 0, 0}, {2, 4, 0, 0}});
	struct Case
	{
		const Curve* curve;
		float t;
		float expected;
	};
	const Case cases[] = {
		{&polyline, 0.25f, 0.25f}, {&polyline, 1.0f, 1.0f}, {&polyline, 2.0f, 0.0f}, {&polyline, 2.5f, -0.5f},
		{&cubic, 0.5f, 1.5f}, {&cubic, 1.0f, 1.5f}, {&cubic, 1.5f, 1.75f},
		{&ease, 0.5f, 0.625f}, {&ease, 1.0f, 2.0f},
	};
	for (const Case& c : cases)
		EXPECT_NEAR(c.curve->Evaluate(c.t), c.expected, 1e-5f) << "t = " << c.t;
}

TEST(Curve, ClampsOutsideItsKeys)
{
	const Curve c({{0.5f, 2, 5, 5}, {1.5f, -3, 5, 5}});
	EXPECT_FLOAT_EQ(c.Evaluate(-10.0f), 2.0f);
	EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 2.0f);
	EXPECT_FLOAT_EQ(c.Evaluate(1.5f), -3.0f);
	EXPECT_FLOAT_EQ(c.Evaluate(99.0f), -3.0f);
	const Curve single({{1, 7, 3, 3}});
	EXPECT_FLOAT_EQ(single.Evaluate(0.0f), 7.0f);
	EXPECT_FLOAT_EQ(single.Evaluate(5.0f), 7.0f);
	EXPECT_FLOAT_EQ(Curve().Evaluate(1.0f), 0.0f);
}

TEST(Curve, LengthIsTheLastKeyTimeWhateverTheKeyOrder)
{
	EXPECT_FLOAT_EQ(Curve().Length(), 0.0f);
	const Curve unsorted({{0.75f, 1, 0, 0}, {0, 0, 0, 0}, {0.25f, 0.5f, 0, 0}});
	EXPECT_FLOAT_EQ(unsorted.Length(), 0.75f);
	EXPECT_FLOAT_EQ(unsorted.Evaluate(0.25f), 0.5f);
	EXPECT_FLOAT_EQ(unsorted.Evaluate(1.0f), 1.0f);
}

TEST(Curve, ACopyKeepsItsKeysWhenEitherSideIsEdited)
{
	Curve original({{0, 0, 0, 0}, {1, 2, 0, 0}});
	Curve copy = original;
	ASSERT_EQ(copy, original);
	copy.AddKey({0.5f, 10, 0, 0});
	EXPECT_EQ(original.Keys().size(), 2u);
	EXPECT_FLOAT_EQ(original.Evaluate(0.5f), 1.0f);
	EXPECT_FLOAT_EQ(copy.Evaluate(0.5f), 10.0f);
	EXPECT_NE(copy, original);

	// Edits through the original leave an earlier copy alone too.
	const Curve before = original;
	original.AddKey({2, -4, 0, 0});
	EXPECT_FLOAT_EQ(before.Length(), 1.0f);
	EXPECT_FLOAT_EQ(original.Length(), 2.0f);
	EXPECT_FLOAT_EQ(before.Evaluate(5.0f), 2.0f);

	// A curve assigned over a shared one drops only its own hold on the keys.
	Curve other = before;
	other = Curve();
	EXPECT_TRUE(other.Empty());
	EXPECT_EQ(before.Keys().size(), 2u);
}

TEST(Curve, AddKeyKeepsTimeOrderAndEqualityComparesKeys)
{
	Curve c;
	c.AddKey({1, 1, 0, 0});
	c.AddKey({0, 0, 0, 0});
	c.AddKey({1, 5, 0, 0}); // same time: after the earlier key, as the constructor's stable sort
	ASSERT_EQ(c.Keys().size(), 3u);
	EXPECT_FLOAT_EQ(c.Keys()[0].time, 0.0f);
	EXPECT_FLOAT_EQ(c.Keys()[1].value, 1.0f);
	EXPECT_FLOAT_EQ(c.Keys()[2].value, 5.0f);
	// Built apart, equal keys compare equal; an empty list is no keys at all.
	EXPECT_EQ(c, Curve({{0, 0, 0, 0}, {1, 1, 0, 0}, {1, 5, 0, 0}}));
	EXPECT_EQ(Curve(std::vector<CurveKey>{}), Curve());
	EXPECT_TRUE(Curve(std::vector<CurveKey>{}).Empty());
	EXPECT_NE(c, Curve());
}

} // namespace
} // namespace lineup
