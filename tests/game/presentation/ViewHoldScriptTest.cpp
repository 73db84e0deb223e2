// A viewpoint's heading closes 1 - e^(-dt / turnTime) of its turn in each frame, from that frame's
// time and tuning: the share is kept from frame to frame, and must be worked out again when either
// changes.
#include "engine/core/Math.h"
#include "engine/core/Trig.h"
#include "engine/core/World.h"
#include "game/common/Heading.h"
#include "game/presentation/ViewHoldScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace lineup {
namespace {

/// A marker on a parent at the origin, facing a finish 50 ahead.
struct ViewHoldMarker : testing::Test
{
	World w{ProjectSettings::Defaults()};
	Scene& s = w.scene();
	GameObject& parent = s.CreateObject("Parent");
	GameObject& marker = s.CreateObject("Marker", &parent);
	GameObject& finish = s.CreateObject("Finish");
	ViewHoldScript& hold = marker.AddComponent<ViewHoldScript>();

	ViewHoldMarker()
	{
		finish.SetTag(Tag("Finish"));
		finish.transform().SetPosition(Vec3(0.0f, 0.0f, 50.0f));
		hold.minDistance = 0.0f;
	}
};

TEST_F(ViewHoldMarker, EachFrameTurnsByThatFramesTimeAndTurnTime)
{
	w.Frame(1.0f / 60.0f);
	ASSERT_EQ(hold.Heading(), 0.0f) << "the finish lies straight ahead";
	// Off to the side: the view turns toward 90 degrees from here on.
	finish.transform().SetPosition(Vec3(50.0f, 0.0f, 0.0f));

	struct Frame
	{
		float dt;
		float turnTime;
	};
	const Frame frames[] = {{1.0f / 60.0f, 0.6f}, {1.0f / 60.0f, 0.6f}, {1.0f / 30.0f, 0.6f}, {1.0f / 30.0f, 0.6f}, {1.0f / 30.0f, 0.2f},
		{1.0f / 60.0f, 0.2f}, {1.0f / 60.0f, 0.6f}, {1.0f / 60.0f, 0.0f}};
	float expected = hold.Heading();
	for (const Frame& f : frames)
	{
		hold.turnTime = f.turnTime;
		w.Frame(f.dt);
		const float t = f.turnTime > 0.0f ? 1.0f - Exp(-f.dt / f.turnTime) : 1.0f;
		expected = std::fmod(expected + ShortestAngle(expected, 90.0f) * t + 360.0f, 360.0f);
		const float got = hold.Heading();
		EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << "dt " << f.dt << ", turnTime " << f.turnTime << ": " << got << ", expected " << expected;
	}
	EXPECT_EQ(hold.Heading(), 90.0f) << "turnTime 0 turns at once";
}

// A turn too small to move the heading leaves it where it is frame after frame; a larger share of the
// same turn then moves it.
TEST_F(ViewHoldMarker, AHeadingHeldByATinyTurnMovesWhenTheShareGrows)
{
	w.Frame(1.0f / 60.0f);
	ASSERT_EQ(hold.Heading(), 0.0f);
	// A thousandth of a degree to the side: with turnTime 100 a frame's share of it is lost in the
	// rounding of heading + 360.
	finish.transform().SetPosition(Vec3(50.0f * std::tan(0.001f * 3.14159265f / 180.0f), 0.0f, 50.0f));
	hold.turnTime = 100.0f;
	for (int i = 0; i < 3; ++i)
	{
		w.Frame(1.0f / 60.0f);
		EXPECT_EQ(hold.Heading(), 0.0f) << "frame " << i;
	}
	hold.turnTime = 0.0f;
	w.Frame(1.0f / 60.0f);
	const float wanted = hold.WantedHeading();
	const float expected = std::fmod(0.0f + ShortestAngle(0.0f, wanted) + 360.0f, 360.0f);
	EXPECT_NE(hold.Heading(), 0.0f);
	EXPECT_EQ(hold.Heading(), expected);
}

// The marker stands at the parent plus the offset turned by the heading, turned by its angles and the
// heading, whichever of the parent's pose, the heading, the offset and the angles changed last.
TEST_F(ViewHoldMarker, PoseFollowsTheParentHeadingOffsetAndAngles)
{
	hold.turnTime = 0.0f; // the heading is the wanted one at once

	struct Step
	{
		const char* what;
		Vec3 parentAt;
		float parentYaw;
		Vec3 finishAt;
		Vec3 offset;
		Vec3 angles;
		bool turns; ///< the heading differs from the last step's
	};
	const Vec3 ahead(0.0f, 0.0f, 50.0f), side(50.0f, 0.0f, 4.5f);
	const Step steps[] = {
		{"start", {0, 0, 0}, 0.0f, ahead, {0, 10, -10}, {30, 0, 0}, true},
		{"parent walks", {0.0f, 0, 2.25f}, 0.0f, ahead, {0, 10, -10}, {30, 0, 0}, false},
		{"parent walks on", {0.0f, 0.5f, 4.5f}, 0.0f, ahead, {0, 10, -10}, {30, 0, 0}, false},
		{"parent turns", {0.0f, 0.5f, 4.5f}, 37.0f, ahead, {0, 10, -10}, {30, 0, 0}, false},
		{"heading changes", {0.0f, 0.5f, 4.5f}, 37.0f, side, {0, 10, -10}, {30, 0, 0}, true},
		{"parent walks after the turn", {7.0f, 0.5f, 4.5f}, 37.0f, side, {0, 10, -10}, {30, 0, 0}, false},
		{"angles change", {7.0f, 0.5f, 4.5f}, 37.0f, side, {0, 10, -10}, {45, 10, 5}, false},
		{"offset changes", {7.0f, 0.5f, 4.5f}, 37.0f, side, {2, 6, -4}, {45, 10, 5}, false},
		{"everything holds", {7.0f, 0.5f, 4.5f}, 37.0f, side, {2, 6, -4}, {45, 10, 5}, false},
		{"heading back with new angles", {-4.0f, 0, -8.0f}, 37.0f, ahead, {2, 6, -4}, {10, 0, 0}, true},
	};
	auto bits = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
	float lastHeading = -1.0f;
	for (const Step& step : steps)
	{
		parent.transform().SetPosition(step.parentAt);
		parent.transform().SetRotation(EulerToQuat(Vec3(0.0f, step.parentYaw, 0.0f)));
		finish.transform().SetPosition(step.finishAt);
		hold.offset = step.offset;
		hold.angles = step.angles;
		w.Frame(1.0f / 60.0f);
		const float h = hold.Heading();
		EXPECT_EQ(h != lastHeading, step.turns) << step.what << ": heading " << h;
		lastHeading = h;
		const Vec3 from = parent.transform().Position();

		// The pose the placement writes, read back through the parent as the marker reads it.
		GameObject& expected = s.CreateObject("Expected", &parent);
		expected.transform().SetPositionAndRotation(
			from + EulerToQuat(Vec3(0.0f, h, 0.0f)) * step.offset, EulerToQuat(step.angles + Vec3(0.0f, h, 0.0f)));
		const Vec3 p = marker.transform().Position(), q = expected.transform().Position();
		const Quat r = marker.transform().Rotation(), e = expected.transform().Rotation();
		EXPECT_TRUE(bits(p, q)) << step.what << ": at " << p.x << " " << p.y << " " << p.z << ", expected " << q.x << " " << q.y << " " << q.z;
		EXPECT_TRUE(bits(r, e)) << step.what << ": turned " << r.w << " " << r.x << " " << r.y << " " << r.z << ", expected " << e.w << " " << e.x
								<< " " << e.y << " " << e.z;
		s.Destroy(expected);
	}
}

} // namespace
} // namespace lineup
