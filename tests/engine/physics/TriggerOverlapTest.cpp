// Trigger pairs of two boxes meet exactly where the boxes overlap: turned boxes whose bounding boxes
// overlap are not in contact until the boxes themselves are, whichever axis separates them.
#include "PhysicsFixture.h"

namespace lineup::testing {
namespace {

using TriggerOverlap = PhysicsScene;

TEST_F(TriggerOverlap, TurnedBoxesMeetWhereTheyOverlap)
{
	struct Case
	{
		const char* what;
		Vec3 otherEuler; ///< the solid unit cube's turn; the trigger cube is turned 45 degrees about y
		Vec3 otherAt;
		bool contact;
	};
	// The turned trigger reaches 0.7071 along x. A cube rolled 45 degrees about z at (0.5, 1.2, 0.75)
	// overlaps it along every face normal but is 0.021 apart along the cross product of the
	// trigger's x edge and the cube's y edge; 2 % closer it overlaps by 0.008.
	const Case cases[] = {
		{"face apart by 0.013", {0, 0, 0}, {1.22f, 0, 0}, false},
		{"face overlap of 0.017", {0, 0, 0}, {1.19f, 0, 0}, true},
		{"edges apart by 0.021", {0, 0, 45}, {0.5f, 1.2f, 0.75f}, false},
		{"edges overlap by 0.008", {0, 0, 45}, {0.49f, 1.176f, 0.735f}, true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		Restart();
		GameObject& trigger = Box("Trigger", {0, 0, 0}, {1, 1, 1}, 0, true);
		trigger.transform().SetEulerAngles({0, 45, 0});
		auto& recorder = trigger.AddComponent<ContactRecorder>();
		GameObject& other = Box("Other", c.otherAt, {1, 1, 1});
		other.transform().SetEulerAngles(c.otherEuler);
		Steps(2);
		EXPECT_EQ(!recorder.events.empty(), c.contact);
	}
}

} // namespace
} // namespace lineup::testing
