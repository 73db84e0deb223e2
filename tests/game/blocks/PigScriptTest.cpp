// The wandering creature: facing and flight by hit direction, repeated hits, a hit without direction,
// death (once, still moving, removed after the animation), hops and fixed course intervals.
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/blocks/PigScript.h"
#include "game/support/PieceScene.h"
#include "game/support/StateOf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace lineup {
namespace {

// Spawns a creature from an inline JSON template, hits it through LoseHP and checks its velocity,
// facing and timers after a counted number of fixed steps. A step lasts 0.02 s, since 50 of them
// take the flight timer from 3 to 2, and the step counts in the tests rest on that. Movement is
// read from the root's Rigidbody, while facing is read from the Visual child, so the two are
// checked apart. A hit switches from wandering to flight at once, but the velocity follows only in
// a later step, which is why tests step before reading it.
class PigScriptTest : public PieceScene
{
protected:
	/// A creature without gravity (it needs no ground): a solid box on the root, a trigger hit box
	/// child that goes off at death, a visual child that faces and shrinks, a burst. `fields` adds
	/// PigScript fields.
	PigScript& Pig(const std::string& fields = "", const Vec3& at = Vec3(5.0f, 0.0f, 3.0f))
	{
		// The template's hp of 1 differs from maxHP of 3, so a creature that survives two hits
		// proves that hp is refilled from maxHP. Extra fields are appended after the last curve
		// with the comma added here, so callers pass them without a leading one.
		GameObject& o = Make(R"({"root": {"name": "Pig", "layer": "Creatures",
			"components": [
				{"type": "PigScript", "rendererObject": "Visual", "scalingObject": "Visual", "colliderObject": "HitBox",
				 "destroyParticle": "Burst", "hp": 1, "maxHP": 3, "pigSpeed": 4, "runAwaySpeed": 6,
				 "scaleDestroyingX": [[0, 1], [0.5, 0]], "scaleDestroyingY": [[0, 1], [0.5, 0]], "scaleDestroyingZ": [[0, 1], [0.5, 0]],
				 "posDestroyingY": [[0, 0], [0.5, 1]])" +
				(fields.empty() ? std::string() : ", " + fields) + R"(},
				{"type": "Rigidbody", "useGravity": false, "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true},
				{"type": "BoxCollider", "size": [1, 1, 1]}],
			"children": [
				{"name": "Visual", "components": [{"type": "MeshRenderer"}]},
				{"name": "HitBox", "components": [{"type": "BoxCollider", "isTrigger": true, "size": [1.2, 1.2, 1.2]}]},
				{"name": "Burst", "components": [{"type": "ParticleSystem"}]}]}})",
			at);
		return Get<PigScript>(o);
	}
	// The yaw comes back in [0, 360), so a wander heading has to go through WrapDegrees before it
	// is compared with this.
	static float Facing(PigScript& pig) { return pig.gameObject().FindByPath("Visual")->transform().LocalEulerAngles().y; }
	static Vec3 Velocity(PigScript& pig) { return pig.gameObject().GetComponent<Rigidbody>()->Velocity(); }
	static bool HitBoxOn(PigScript& pig) { return pig.gameObject().FindByPath("HitBox")->GetComponent<Collider>()->IsEnabled(); }
};

struct HitCase
{
	// Also becomes the suffix of the generated test name, so it must be unique and hold only
	// letters, digits or underscores.
	const char* from;
	Vec3 offset; ///< hit position relative to the pig
	float facing; ///< read back in [0, 360)
	// Unit vector on the ground plane, opposite to the offset with its height dropped: (-1, 5, -1)
	// gives (0.707, 0, 0.707).
	Vec3 flight;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HitCase.
void PrintTo(const HitCase& c, std::ostream* os) { *os << "hit from the " << c.from; }

class PigHitTest : public PigScriptTest, public testing::WithParamInterface<HitCase>
{
};

TEST_P(PigHitTest, FacesAndFleesAwayFromTheHit)
{
	const HitCase& c = GetParam();
	PigScript& pig = Pig();
	Steps(3);
	pig.LoseHP(1, pig.transform().Position() + c.offset);
	EXPECT_NEAR(Facing(pig), c.facing, 1e-3f);
	EXPECT_NEAR(glm::length(pig.RunAwayDestination() - c.flight), 0.0f, 1e-5f);
	EXPECT_FLOAT_EQ(pig.RunAwayTimer(), 3.0f);
	Steps(2);
	const Vec3 v = Velocity(pig);
	// Speed is runAwaySpeed times the direction; for the southwest case 6 * 0.707 gives about 4.24
	// on both axes.
	EXPECT_NEAR(v.x, 6.0f * c.flight.x, 1e-3f);
	EXPECT_NEAR(v.z, 6.0f * c.flight.z, 1e-3f);
	EXPECT_NEAR(Facing(pig), c.facing, 1e-3f) << "the flight keeps the facing set by the hit";
}

INSTANTIATE_TEST_SUITE_P(Directions, PigHitTest,
	testing::Values(HitCase{"south", Vec3(0, 0, -2), 0.0f, Vec3(0, 0, 1)}, HitCase{"north", Vec3(0, 0, 2), 180.0f, Vec3(0, 0, -1)},
		HitCase{"west", Vec3(-2, 0, 0), 90.0f, Vec3(1, 0, 0)}, HitCase{"east", Vec3(2, 0, 0), 270.0f, Vec3(-1, 0, 0)},
		HitCase{"southwest", Vec3(-1, 5, -1), 45.0f, Vec3(0.70710678f, 0, 0.70710678f)}),
	[](const testing::TestParamInfo<HitCase>& info) { return std::string(info.param.from); });

TEST_F(PigScriptTest, ASecondHitRestartsTheFullFlightInTheNewDirection)
{
	PigScript& pig = Pig("\"minActionTime\": 0.7, \"maxActionTime\": 0.7");
	Steps(3);
	// Both values are taken before the first hit, to show later that the flight only suspends the
	// course.
	const float heading = pig.ActionAngle();
	const float courseLeft = pig.ActionTimer();
	pig.LoseHP(1, pig.transform().Position() + Vec3(0, 0, -1));
	Steps(50);
	EXPECT_NEAR(pig.RunAwayTimer(), 2.0f, 1e-3f);
	pig.LoseHP(1, pig.transform().Position() + Vec3(-1, 0, 0));
	EXPECT_FLOAT_EQ(pig.RunAwayTimer(), 3.0f);
	Steps(2);
	EXPECT_NEAR(Velocity(pig).x, 6.0f, 1e-3f);
	EXPECT_NEAR(Velocity(pig).z, 0.0f, 1e-3f);
	EXPECT_EQ(pig.hp, 1);

	// Starts at 2 for the steps already run since the second hit. The cap of 200 ends the loop if
	// the timer never reaches zero.
	int steps = 2;
	while (pig.RunAwayTimer() > 0.0f && steps < 200)
	{
		Steps(1);
		++steps;
	}
	EXPECT_NEAR(steps, 150, 1) << "3 s of flight from the second hit";
	EXPECT_FLOAT_EQ(pig.ActionAngle(), heading) << "wandering resumes on the old heading";
	EXPECT_FLOAT_EQ(pig.ActionTimer(), courseLeft) << "the course timer did not run while fleeing";
	// The flight's end leaves the old velocity and facing in place; one wandering step is needed
	// to apply the heading again.
	Steps(1);
	EXPECT_NEAR(Facing(pig), WrapDegrees(heading), 1e-3f);
	EXPECT_NEAR(Velocity(pig).x, 4.0f * std::sin(heading * 0.017453292f), 1e-3f);
}

TEST_F(PigScriptTest, AHitFromItsOwnPositionKeepsTheFacingAndFleesAlongIt)
{
	PigScript& pig = Pig();
	Steps(2);
	const float facing = Facing(pig);
	// The offset is purely vertical, so nothing remains of it on the ground plane and the current
	// facing has to supply the direction.
	pig.LoseHP(1, pig.transform().Position() + Vec3(0, 3, 0));
	EXPECT_FLOAT_EQ(Facing(pig), facing);
	const Vec3 along(std::sin(facing * 0.017453292f), 0.0f, std::cos(facing * 0.017453292f));
	EXPECT_NEAR(glm::length(pig.RunAwayDestination() - along), 0.0f, 1e-4f);
	Steps(1);
	EXPECT_NEAR(Velocity(pig).x, 6.0f * along.x, 1e-3f);
	EXPECT_NEAR(Velocity(pig).z, 6.0f * along.z, 1e-3f);
}

TEST_F(PigScriptTest, HitPointsAtZeroEndItsLifeOnceWhileItKeepsMoving)
{
	PigScript& pig = Pig();
	// Compares equal to nullptr once the object is gone, whereas the plain reference must not be
	// used after removal.
	ObjectRef body(pig.gameObject());
	EXPECT_EQ(pig.hp, 3) << "hp starts at maxHP";
	Steps(6); // past the start-up delay: the animation lasts 0.5 s
	// The hits come from the world origin while the pig stands near (5, 0, 3), so it has a clear
	// horizontal direction to flee in.
	pig.LoseHP(1, Vec3(0.0f));
	pig.LoseHP(1, Vec3(0.0f));
	EXPECT_TRUE(pig.isAlive);
	pig.LoseHP(1, Vec3(0.0f));
	EXPECT_FALSE(pig.isAlive);
	EXPECT_TRUE(pig.IsDestroyingAnimation());
	EXPECT_FALSE(HitBoxOn(pig));
	EXPECT_TRUE(pig.gameObject().GetComponent<Collider>()->IsEnabled()) << "the body's own collider stays";
	EXPECT_TRUE(pig.gameObject().FindByPath("Burst")->GetComponent<ParticleSystem>()->IsPlaying());

	Steps(10);
	EXPECT_NEAR(StateOf<float>(pig, "destroyingTimer"), 0.2f, 1e-4f);
	pig.LoseHP(1, Vec3(0.0f)); // already dying: no second death
	// Hit points go on falling below zero after death, 3 - 4 = -1; only the death itself happens
	// once.
	EXPECT_EQ(pig.hp, -1);
	EXPECT_NEAR(StateOf<float>(pig, "destroyingTimer"), 0.2f, 1e-4f);
	Steps(1);
	EXPECT_GT(glm::length(Vec3(Velocity(pig).x, 0.0f, Velocity(pig).z)), 5.0f) << "a dying pig still flees";
	// After 11 steps, 0.22 s, a straight line between the curve's keys gives 0.56. The wide
	// tolerance leaves room for a curve that bends between them.
	EXPECT_NEAR(pig.gameObject().FindByPath("Visual")->transform().LocalScale().x, 1.0f - 0.22f / 0.5f, 0.15f);

	// Continues the count from the death, 10 + 1 steps so far; 0.5 s / 0.02 s gives the expected
	// 25.
	int steps = 11;
	while (body != nullptr && steps < 40)
	{
		Steps(1);
		++steps;
	}
	EXPECT_NEAR(steps, 25, 1) << "removed in the step that passes the animation's length of 0.5 s";
}

TEST_F(PigScriptTest, OneHeavyHitKills)
{
	PigScript& pig = Pig();
	// No step has run yet, so hp must already equal maxHP right after spawning: 3 - 5 = -2, not
	// clamped to zero.
	pig.LoseHP(5, Vec3(0.0f));
	EXPECT_FALSE(pig.isAlive);
	EXPECT_EQ(pig.hp, -2);
}

TEST_F(PigScriptTest, DoJumpReplacesOnlyTheVerticalVelocity)
{
	PigScript& pig = Pig("\"jumpSpeed\": 7");
	Steps(3);
	const Vec3 before = Velocity(pig);
	pig.DoJump();
	// Read without a step in between, so the jump has to write the velocity immediately.
	const Vec3 after = Velocity(pig);
	EXPECT_FLOAT_EQ(after.x, before.x);
	EXPECT_FLOAT_EQ(after.z, before.z);
	EXPECT_FLOAT_EQ(after.y, 7.0f);
	Steps(1);
	EXPECT_NEAR(Velocity(pig).y, 7.0f, 1e-3f) << "the wander step keeps the vertical velocity";
}

TEST_F(PigScriptTest, EqualActionTimesChangeCourseAtAFixedInterval)
{
	PigScript& pig = Pig("\"minActionTime\": 0.3, \"maxActionTime\": 0.3");
	std::vector<int> changes;
	float last = pig.ActionAngle();
	for (int step = 1; step <= 100; ++step)
	{
		Steps(1);
		// A course change is seen only as a new angle, and the timer must be back at its full 0.3
		// s in that same step.
		if (pig.ActionAngle() != last)
		{
			changes.push_back(step);
			last = pig.ActionAngle();
			EXPECT_FLOAT_EQ(pig.ActionTimer(), 0.3f);
		}
	}
	ASSERT_GE(changes.size(), 5u);
	// The first change is counted from the spawn, so comparing with changes[0] also requires the
	// first course to be as long as the later ones.
	for (size_t i = 1; i < changes.size(); ++i)
		EXPECT_EQ(changes[i] - changes[i - 1], changes[0]) << "change " << i;
	EXPECT_NEAR(changes[0], 15, 1);
}

TEST_F(PigScriptTest, WanderingSetsTheVelocityAlongTheHeadingAndFacesIt)
{
	PigScript& pig = Pig();
	Steps(2);
	const float a = pig.ActionAngle() * 0.017453292f;
	EXPECT_NEAR(Velocity(pig).x, 4.0f * std::sin(a), 1e-3f);
	EXPECT_NEAR(Velocity(pig).z, 4.0f * std::cos(a), 1e-3f);
	EXPECT_NEAR(Facing(pig), WrapDegrees(pig.ActionAngle()), 1e-3f);
}

TEST_F(PigScriptTest, TemplatesNeedABodyAndAColliderObject)
{
	LoadErrors errors;
	errors.library = game.library.get();
	// Both faults must be reported by a single load, so checking may not stop at the first one.
	EXPECT_EQ(game.library->LoadFromText("test/bad_pig", R"({"root": {"name": "Pig", "components": [{"type": "PigScript"}]}})", errors), nullptr);
	const std::string text = errors.ToString();
	EXPECT_NE(text.find("Rigidbody"), std::string::npos) << text;
	EXPECT_NE(text.find("PigScript.colliderObject"), std::string::npos) << text;
}

} // namespace
} // namespace lineup
