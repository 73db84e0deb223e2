// Ground heights under agents: the grid lookup must answer exactly as the slab test of every box.
#include "engine/core/Math.h"
#include "engine/core/Trig.h"
#include "engine/nav/NavGround.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace lineup::testing {
namespace {

NavBox Box(const Vec3& center, const Vec3& halfExtents, const Quat& rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f))
{
	NavBox b;
	b.center = center;
	b.halfExtents = halfExtents;
	for (int i = 0; i < 3; ++i)
	{
		Vec3 axis(0.0f);
		axis[i] = 1.0f;
		b.axis[i] = glm::normalize(rotation * axis);
	}
	return b;
}

/// The answer from first principles: every box's column, the walkable top nearest `nearY` within
/// `tolerance`, a later box winning a tie (the grid lists a cell's boxes in their order).
std::optional<float> Reference(const std::vector<NavBox>& boxes, float minNormalY, float x, float z, float nearY, float tolerance)
{
	std::optional<float> best;
	float bestGap = tolerance;
	for (const NavBox& b : boxes)
	{
		const std::optional<NavBox::Column> column = b.ColumnAt(x, z);
		if (!column || column->topNormalY < minNormalY)
			continue;
		const float gap = std::fabs(column->top - nearY);
		if (gap <= bestGap)
		{
			bestGap = gap;
			best = column->top;
		}
	}
	return best;
}

bool SameBits(const std::optional<float>& a, const std::optional<float>& b)
{
	if (a.has_value() != b.has_value())
		return false;
	return !a || std::memcmp(&*a, &*b, sizeof(float)) == 0;
}

TEST(NavGround, HeightsMatchTheSlabTestOfEveryBoxToTheBit)
{
	const Quat turned = glm::angleAxis(0.5f, Vec3(0.0f, 1.0f, 0.0f));
	const Quat ramp = glm::angleAxis(0.35f, Vec3(1.0f, 0.0f, 0.0f));
	const Quat steep = glm::angleAxis(1.2f, Vec3(0.0f, 0.0f, 1.0f));
	// Boxes with the world's axes (the lookup's short way) beside turned and tilted ones, with
	// edges on the sample lattice, stacked tops, a centre at height 0 and at -0, and a floor of no
	// thickness.
	const std::vector<NavBox> mixed = {
		Box({0.0f, -0.5f, 0.0f}, {6.0f, 0.5f, 6.0f}),
		Box({1.0f, 0.0f, -1.0f}, {1.0f, 0.25f, 0.5f}),
		Box({-2.0f, 1.0f, 2.0f}, {1.5f, 0.0f, 1.0f}),
		Box({-0.0f, -0.0f, -0.0f}, {0.5f, 0.75f, 0.5f}),
		Box({3.0f, 0.3f, 3.0f}, {1.25f, 0.1f, 1.25f}),
		Box({3.0f, 0.6f, 3.0f}, {0.75f, 0.2f, 0.75f}),
		Box({-3.0f, 0.4f, -3.0f}, {1.0f, 0.4f, 1.0f}, turned),
		Box({0.0f, 0.5f, 4.0f}, {1.0f, 0.2f, 2.0f}, ramp),
		Box({4.5f, 1.0f, -4.0f}, {1.0f, 1.0f, 1.0f}, steep),
		Box({-4.25f, 0.125f, 0.5f}, {0.25f, 0.125f, 0.25f}),
	};
	// Boxes that stand alone (the lookup's shortest way, from a kept box): apart, two meeting edge to
	// edge on the lattice, one of no thickness, one too small for its margin, beside a turned one and
	// a stacked pair.
	const std::vector<NavBox> apart = {
		Box({-3.0f, 0.0f, -3.0f}, {2.0f, 0.5f, 2.0f}),
		Box({1.5f, -0.25f, -3.0f}, {1.5f, 0.25f, 2.0f}),
		Box({4.5f, 0.5f, -3.0f}, {1.5f, 0.5f, 2.0f}),
		Box({-3.0f, 1.0f, 3.0f}, {2.0f, 0.0f, 2.0f}),
		Box({2.5f, 0.2f, 3.0f}, {1.0f, 0.2f, 1.0f}, turned),
		Box({4.8f, 0.1f, 3.0f}, {0.6f, 0.1f, 0.6f}),
		Box({0.0f, 0.0f, 0.5f}, {0.001f, 0.1f, 0.001f}),
		Box({-0.5f, 0.3f, 3.0f}, {0.75f, 0.3f, 0.75f}),
		Box({-0.5f, 0.9f, 3.0f}, {0.25f, 0.1f, 0.25f}),
	};
	struct Set
	{
		const char* name;
		const std::vector<NavBox>& boxes;
	};
	const Set sets[] = {{"mixed", mixed}, {"apart", apart}};
	struct Case
	{
		float maxSlope;
		float nearY;
		float tolerance;
	};
	const Case cases[] = {{45.0f, 0.0f, 0.6f}, {45.0f, 1.0f, 0.6f}, {45.0f, 0.35f, 0.05f}, {0.0f, 0.0f, 2.0f}, {80.0f, 0.8f, 1.0f}, {45.0f, -0.0f, 0.0f}};
	for (const Set& set : sets)
	for (const Case& c : cases)
	{
		const std::vector<NavBox>& boxes = set.boxes;
		SCOPED_TRACE(::testing::Message() << set.name << ", maxSlope " << c.maxSlope << " nearY " << c.nearY << " tolerance " << c.tolerance);
		NavGround ground;
		ground.Reset(boxes, c.maxSlope);
		// A hint carried from point to point, as a walker's is, and one that names some other box.
		int walking = -1;
		// Faces steeper than maxSlope are no ground, with the ground's own small allowance.
		const float minNormalY = Cos(c.maxSlope * kDegToRad) - 1e-4f;
		int found = 0;
		for (int ix = -22; ix <= 22; ++ix)
			for (int iz = -22; iz <= 22; ++iz)
			{
				const float x = ix == 0 ? -0.0f : 0.25f * static_cast<float>(ix);
				const float z = 0.25f * static_cast<float>(iz);
				for (const float dy : {0.0f, 0.3f, -0.45f})
				{
					const float nearY = c.nearY + dy;
					const std::optional<float> got = ground.HeightAt(x, z, nearY, c.tolerance);
					const std::optional<float> want = Reference(boxes, minNormalY, x, z, nearY, c.tolerance);
					ASSERT_TRUE(SameBits(got, want)) << "at (" << x << ", " << z << ") near " << nearY << ": " << (got ? *got : NAN) << " against " << (want ? *want : NAN);
					const std::optional<float> walked = ground.HeightAt(x, z, nearY, c.tolerance, walking);
					ASSERT_TRUE(SameBits(walked, want)) << "walking, at (" << x << ", " << z << ") near " << nearY;
					int other = (ix * 7 + iz * 3 + 60) % static_cast<int>(boxes.size());
					const std::optional<float> guessed = ground.HeightAt(x, z, nearY, c.tolerance, other);
					ASSERT_TRUE(SameBits(guessed, want)) << "from box " << (ix * 7 + iz * 3 + 60) % static_cast<int>(boxes.size()) << ", at (" << x << ", " << z << ") near " << nearY;
					found += got.has_value();
				}
			}
		EXPECT_GT(found, 0);
	}
}

} // namespace
} // namespace lineup::testing
