// A viewpoint's heading closes 1 - e^(-dt / turnTime) of its turn in each frame, from that frame's
// time and tuning: the share is kept from frame to frame, and must be worked out again when either
// changes.
#include "engine/core/Trig.h"
#include "engine/core/World.h"
#include "game/common/Heading.h"
#include "game/presentation/ViewHoldScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace lineup {
namespace {

TEST(ViewHoldScript, EachFrameTurnsByThatFramesTimeAndTurnTime)
{
	World w(ProjectSettings::Defaults());
	Scene& s = w.scene();
	GameObject& parent = s.CreateObject("Parent");
	GameObject& marker = s.CreateObject("Marker", &parent);
	GameObject& finish = s.CreateObject("Finish");
	finish.SetTag(Tag("Finish"));
	finish.transform().SetPosition(Vec3(0.0f, 0.0f, 50.0f));
	ViewHoldScript& hold = marker.AddComponent<ViewHoldScript>();
	hold.minDistance = 0.0f;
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

} // namespace
} // namespace lineup
