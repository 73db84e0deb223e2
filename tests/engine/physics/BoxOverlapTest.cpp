// The box test the trigger pass runs on every pair of boxes gives, for every pair, the answer of the
// plain separating-axis test: the same boxes touch or stay apart whichever of the two is built in.
#include "engine/physics/BoxOverlap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace lineup::testing {
namespace {

btTransform Pose(const btVector3& at, const btQuaternion& turn) { return btTransform(turn, at); }

TEST(BoxOverlap, AgreesWithThePlainTestOnEveryPair)
{
	// Pairs where rounding decides: a box resting face to face on a slab (a figure on the ground),
	// turned about the vertical or tipped; two boxes side by side a hair apart or over; edges crossing;
	// boxes turned exactly like each other; and pairs at random. Each family is placed about the
	// distance at which it starts to touch, so that both answers come up in it.
	std::mt19937 random(20241226);
	std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
	auto turn = [&](float most) {
		btVector3 axis(unit(random), unit(random), unit(random));
		if (axis.length2() < 1e-6f)
			axis = btVector3(0, 1, 0);
		return btQuaternion(axis.normalized(), most * unit(random));
	};
	auto yaw = [&] { return btQuaternion(btVector3(0, 1, 0), 3.14159265f * unit(random)); };
	struct Family
	{
		const char* what;
		int together = 0;
		int apart = 0;
	};
	Family families[] = {{"resting on a slab, turned about y"}, {"resting on a slab, tipped"}, {"side by side, turned alike"},
		{"edges crossing"}, {"at random"}};
	for (int n = 0; n < 200000; ++n)
	{
		const int f = n % 5;
		btTransform ta = btTransform::getIdentity();
		btTransform tb = btTransform::getIdentity();
		btVector3 ha(0.5f, 0.5f, 0.5f);
		btVector3 hb(0.5f, 0.55f, 0.5f);
		const float hair = 1e-6f * unit(random);
		switch (f)
		{
		case 0:
		case 1:
		{
			ha = btVector3(80.0f, 0.5f, 80.0f);
			ta = Pose(btVector3(-0.5f, -0.5f, 0.0f), btQuaternion::getIdentity());
			const btQuaternion q = f == 0 ? yaw() : turn(0.01f) * yaw();
			// The turned box reaches this far below its centre.
			const btVector3 up = btMatrix3x3(q).getRow(1);
			const float reach = hb.x() * std::abs(up.x()) + hb.y() * std::abs(up.y()) + hb.z() * std::abs(up.z());
			tb = Pose(btVector3(70.0f * unit(random), reach + 10.0f * hair, 70.0f * unit(random)), q);
			break;
		}
		case 2:
		{
			const btQuaternion q = turn(3.14159265f);
			ta = Pose(btVector3(unit(random), unit(random), unit(random)) * 10.0f, q);
			const btVector3 along = btMatrix3x3(q).getColumn(n % 3);
			tb = Pose(ta.getOrigin() + along * (1.0f + hair * 10.0f + 0.05f * (n % 2 == 0 ? 1.0f : 0.0f)), q);
			hb = ha;
			break;
		}
		case 3:
		{
			ta = Pose(btVector3(0, 0, 0), turn(3.14159265f));
			tb = Pose(btVector3(unit(random), unit(random), unit(random)).normalized() * (1.2f + 0.3f * unit(random)), turn(3.14159265f));
			break;
		}
		default:
		{
			ha = btVector3(std::abs(unit(random)) + 0.01f, std::abs(unit(random)) + 0.01f, std::abs(unit(random)) + 0.01f);
			hb = btVector3(std::abs(unit(random)) + 0.01f, std::abs(unit(random)) + 0.01f, std::abs(unit(random)) + 0.01f);
			ta = Pose(btVector3(unit(random), unit(random), unit(random)) * 2.0f, turn(3.14159265f));
			tb = Pose(btVector3(unit(random), unit(random), unit(random)) * 2.0f, turn(3.14159265f));
			break;
		}
		}
		const bool plain = BoxesOverlapPlain(ta, ha, tb, hb);
		ASSERT_EQ(BoxesOverlap(ta, ha, tb, hb), plain) << families[f].what << ", pair " << n;
		ASSERT_EQ(BoxesOverlap(tb, hb, ta, ha), BoxesOverlapPlain(tb, hb, ta, ha)) << families[f].what << ", pair " << n << " the other way";
		++(plain ? families[f].together : families[f].apart);
	}
	for (const Family& f : families)
	{
		EXPECT_GT(f.together, 1000) << f.what;
		EXPECT_GT(f.apart, 1000) << f.what;
	}
}

TEST(BoxOverlap, FacesTouchingOrAHairApart)
{
	// Unit cubes along x: touching faces count as overlapping, the smallest gap does not.
	const btTransform a = btTransform::getIdentity();
	struct Case
	{
		float x;
		bool overlap;
	};
	const Case cases[] = {{1.0f, true}, {std::nextafter(1.0f, 2.0f), true}, {1.0f + 2e-6f, false}, {0.999f, true}, {1.5f, false}};
	const btVector3 h(0.5f, 0.5f, 0.5f);
	for (const Case& c : cases)
	{
		const btTransform b(btQuaternion::getIdentity(), btVector3(c.x, 0, 0));
		EXPECT_EQ(BoxesOverlap(a, h, b, h), c.overlap) << c.x;
		EXPECT_EQ(BoxesOverlapPlain(a, h, b, h), c.overlap) << c.x;
	}
}

} // namespace
} // namespace lineup::testing
