// Scripted motion: the mover's legs, pauses and wrap, the rotator's per-step rate about its own
// axes, and the deactivator's drawn pass distance.
#include "game/building/MovingScript.h"
#include "game/building/ObjectDeactivatorScript.h"
#include "game/building/ObjectRotationScript.h"
#include "game/support/PieceScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lineup {
namespace {

// Runs movers, rotators and deactivators step by step and compares the motion with figures worked
// out from their fields at 0.02 s a step. For a mover, Track records the offsets from its base and
// FirstFrom finds where a phase begins, so the difference of two indices is a duration in steps.
// Tolerances of one step allow for rounding in the timers. The rotator is checked by its final
// orientation, and the deactivator by moving the hero just short of and just past the drawn
// distance.
class ScriptedMotionTest : public PieceScene
{
protected:
	// The default place is off the origin, so an offset mistaken for a world position would show.
	MovingScript& Mover(const std::string& fields, const Vec3& at = Vec3(1.0f, 0.0f, 2.0f))
	{
		return Get<MovingScript>(Make(R"({"root": {"name": "Mover", "components": [{"type": "MovingScript", )" + fields + "}]}}", at));
	}
	/// The offset from the base after each of `steps` physics steps.
	std::vector<Vec3> Track(MovingScript& m, int steps)
	{
		// Entry i holds the offset after step i + 1.
		std::vector<Vec3> out;
		for (int i = 0; i < steps; ++i)
		{
			Steps(1);
			out.push_back(m.transform().Position() - m.BasePosition());
		}
		return out;
	}
	/// Index of the first entry at or after `from` for which `pred` holds, or -1.
	template <class Pred>
	static int FirstFrom(const std::vector<Vec3>& track, int from, Pred pred)
	{
		// Starting at `from` keeps phases apart: an offset of 0, for example, occurs in the first
		// pause as well as at the end of the descent.
		for (int i = from; i < static_cast<int>(track.size()); ++i)
			if (pred(track[static_cast<size_t>(i)]))
				return i;
		return -1;
	}
};

TEST_F(ScriptedMotionTest, AMoverWaitsRisesWaitsComesDownAndRepeats)
{
	MovingScript& m = Mover(R"("destinations": [[0, 2, 0], [0, 0, 0]], "times": [1, 1], "delays": [0.5, 0.5])");
	EXPECT_EQ(m.BasePosition(), Vec3(1.0f, 0.0f, 2.0f));
	EXPECT_TRUE(m.IsMoving());
	// One round takes about 150 steps, so 400 include the start of the second.
	const std::vector<Vec3> y = Track(m, 400);
	const int up = FirstFrom(y, 0, [](const Vec3& d) { return d.y > 0.0f; });
	EXPECT_NEAR(up, 25, 1) << "a pause of 0.5 s, and the move begins in the step after it ran out";
	EXPECT_NEAR(y[static_cast<size_t>(up)].y, 0.04f, 1e-5f) << "2 units per second";
	// The exact comparison works because a leg ends by snapping onto its destination; adding 0.04
	// fifty times need not give exactly 2.
	const int top = FirstFrom(y, up, [](const Vec3& d) { return d.y == 2.0f; });
	// The leg has 50 steps, and `up` is already the first of them, which leaves 49.
	EXPECT_EQ(top - up, 49) << "the rise takes 1 s, snapping onto 2 in its last step";
	const int down = FirstFrom(y, top, [](const Vec3& d) { return d.y < 2.0f; });
	EXPECT_NEAR(down - top, 26, 1) << "the second pause starts in the step the leg ends";
	const int bottom = FirstFrom(y, down, [](const Vec3& d) { return d.y == 0.0f; });
	EXPECT_EQ(bottom - down, 49);
	const int again = FirstFrom(y, bottom, [](const Vec3& d) { return d.y > 0.0f; });
	EXPECT_EQ(again - bottom, down - top) << "then the loop repeats";
	for (const Vec3& d : y)
		EXPECT_TRUE(d.x == 0.0f && d.z == 0.0f);
}

TEST_F(ScriptedMotionTest, ALegWithoutTravelTakesOneStepPlusItsPause)
{
	// The destination is the base itself, so there is nothing to travel and the 3 s are not spent.
	MovingScript& m = Mover(R"("destinations": [[0, 0, 0]], "times": [3], "delays": [0.1])");
	std::vector<int> restarts;
	for (int i = 0; i < 60; ++i)
	{
		const float before = m.DelayTimer();
		Steps(1);
		// The timer otherwise runs down, so a rise marks the step in which a new pause was set.
		if (m.DelayTimer() > before)
			restarts.push_back(i);
	}
	ASSERT_GE(restarts.size(), 3u);
	EXPECT_NEAR(restarts[1] - restarts[0], 6, 1) << "5 steps of pause and 1 of travel";
	EXPECT_EQ(restarts[2] - restarts[1], restarts[1] - restarts[0]);
	EXPECT_EQ(m.transform().Position(), m.BasePosition());
}

TEST_F(ScriptedMotionTest, TheWrapReturnsToTheBaseAtOnceAndLegZeroStartsFromTheLastDestination)
{
	// Both legs are 1 unit long in 0.1 s, or 0.2 a step. Leg 1 therefore passes 1.2, 1.4, 1.6 and
	// 1.8, and the step that would show 2 ends it.
	MovingScript& m = Mover(R"("destinations": [[1, 0, 0], [2, 0, 0]], "times": [0.1, 0.1], "delays": [0, 0.04])", Vec3(0.0f));
	const std::vector<Vec3> x = Track(m, 20);
	const int last = FirstFrom(x, 0, [](const Vec3& d) { return d.x > 1.7f; });
	ASSERT_GE(last, 0);
	// Guards the two entries read after `last`.
	ASSERT_LT(last + 2, static_cast<int>(x.size()));
	EXPECT_NEAR(x[static_cast<size_t>(last)].x, 1.8f, 1e-4f);
	EXPECT_EQ(x[static_cast<size_t>(last) + 1].x, 0.0f) << "the step that ends the last leg puts the offset back to 0";
	EXPECT_NEAR(x[static_cast<size_t>(last) + 2].x, -0.2f, 1e-4f) << "leg 0 runs at (1 - 2) / 0.1 units per second: not seamless";
}

TEST_F(ScriptedMotionTest, LegsEndOnTheirDestinationsAndTheSecondLegsPauseStartsAtOnce)
{
	MovingScript& m = Mover(R"("destinations": [[1, 0, 0], [1, 0, 1]], "times": [0.1, 0.1], "delays": [0, 0.2])", Vec3(0.0f));
	const std::vector<Vec3> d = Track(m, 7);
	EXPECT_NEAR(d[0].x, 0.2f, 1e-5f) << "no pause before leg 0: it moves in the first step";
	// Five steps of 0.2 bring the mover to 1, and the equality is exact because of the snap.
	EXPECT_EQ(d[4], Vec3(1.0f, 0.0f, 0.0f));
	EXPECT_EQ(m.CurrentStep(), 1);
	// The pause of 0.2 s was set in the fifth step, and the two steps since leave about 0.16 s of
	// it.
	EXPECT_GT(m.DelayTimer(), 0.1f);
	EXPECT_EQ(d[6], Vec3(1.0f, 0.0f, 0.0f)) << "pausing";
}

TEST_F(ScriptedMotionTest, MoverListsAreChecked)
{
	LoadErrors errors;
	errors.library = game.library.get();
	// Two faults in one text: a zero time for the second leg, and one delay for two destinations.
	// Both must be reported, so checking may not stop at the first.
	EXPECT_EQ(game.library->LoadFromText("test/bad_mover",
				  R"({"root": {"name": "M", "components": [{"type": "MovingScript", "destinations": [[0, 1, 0], [0, 0, 0]], "times": [1, 0], "delays": [0]}]}})",
				  errors),
		nullptr);
	const std::string text = errors.ToString();
	EXPECT_NE(text.find("MovingScript.times[1]"), std::string::npos) << text;
	EXPECT_NE(text.find("MovingScript.delays"), std::string::npos) << text;
}

TEST_F(ScriptedMotionTest, TheRotatorTurnsByItsRateEveryStepAboutItsOwnAxes)
{
	GameObject& spinner = Make(R"({"root": {"name": "Spinner", "components": [{"type": "ObjectRotationScript", "rotationSpeed": [0, 2, 0]}]}})");
	Steps(50); // one second at 50 steps a second
	// The rate is in degrees a step, not a second: 50 steps of 2 give 100.
	EXPECT_NEAR(spinner.transform().LocalEulerAngles().y, 100.0f, 1e-3f);

	GameObject& tilted = Make(R"({"root": {"name": "Tilted", "components": [{"type": "ObjectRotationScript", "rotationSpeed": [0, 2, 0]}]}})");
	tilted.transform().SetLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
	// 45 steps of 2 degrees make a quarter turn.
	Steps(45);
	// The turn stands on the right of the product, so it acts in the tilted frame and carries
	// forward to +x. About the world's vertical axis, forward would stay at -y.
	const Quat expected = EulerToQuat(Vec3(90.0f, 0.0f, 0.0f)) * EulerToQuat(Vec3(0.0f, 90.0f, 0.0f));
	const Vec3 forward = tilted.transform().LocalRotation() * Vec3(0, 0, 1);
	EXPECT_NEAR(glm::length(forward - expected * Vec3(0, 0, 1)), 0.0f, 1e-4f) << "turned about its own (tilted) vertical axis";
	EXPECT_NEAR(glm::length(forward - Vec3(1, 0, 0)), 0.0f, 1e-4f);
}

class DeactivatorTest : public PieceScene
{
protected:
	// Unlike Mover's, these fields follow the type directly, so a text that is not empty must
	// bring its own leading comma.
	ObjectDeactivatorScript& Tree(float z, const std::string& fields = "")
	{
		return Get<ObjectDeactivatorScript>(
			Make(R"({"root": {"name": "Tree", "components": [{"type": "ObjectDeactivatorScript")" + fields + "}]}}", Vec3(3.0f, 0.0f, z)));
	}
};

TEST_F(DeactivatorTest, TheDrawnDistanceLiesWithinItsBoundsAndVaries)
{
	// Both start outside the default range of 50 to 55, so the first draw replaces them.
	float lo = 100.0f, hi = 0.0f;
	for (int i = 0; i < 200; ++i)
	{
		const float d = Tree(0.0f).DestroyDistance();
		lo = std::min(lo, d);
		hi = std::max(hi, d);
	}
	EXPECT_GE(lo, 50.0f);
	EXPECT_LE(hi, 55.0f);
	// With 200 even draws, missing the lowest or highest tenth of the range is next to impossible,
	// while a fixed distance would fail one of these two checks.
	EXPECT_LT(lo, 50.5f);
	EXPECT_GT(hi, 54.5f);
	// Equal bounds leave nothing to chance.
	EXPECT_FLOAT_EQ(Tree(0.0f, R"(, "destroyMinDistance": 7, "destroyMaxDistance": 7)").DestroyDistance(), 7.0f);
}

TEST_F(DeactivatorTest, AnObjectGoesOnceThePlayerIsBeyondItByTheDrawnDistance)
{
	GameObject& hero = StandInHero(Vec3(0.0f), false).gameObject();
	ObjectDeactivatorScript& passed = Tree(10.0f);
	ObjectDeactivatorScript& ahead = Tree(500.0f);
	// These turn null when their objects are destroyed, so they can still be asked afterwards,
	// which a plain reference could not.
	ObjectRef p(passed.gameObject()), a(ahead.gameObject());
	const float d = passed.DestroyDistance();
	// Only z counts: the hero is 23 to the side throughout. If d were 52, the tree would stay at z
	// = 61.99 and go at 62.01.
	hero.transform().SetPosition(Vec3(-20.0f, 0.0f, 10.0f + d - 0.01f));
	Steps(3);
	EXPECT_NE(p, nullptr);
	hero.transform().SetPosition(Vec3(-20.0f, 0.0f, 10.0f + d + 0.01f));
	Steps(1);
	EXPECT_EQ(p, nullptr) << "whatever the game state";
	// This one is more than 400 away, far over its distance, so the sign of the gap matters and
	// not just its size.
	EXPECT_NE(a, nullptr) << "an object ahead of the player stays";
}

TEST_F(DeactivatorTest, WithoutAPlayerNothingIsDestroyed)
{
	// Far enough back that a player at the origin would have passed it.
	ObjectRef t(Tree(-100.0f).gameObject());
	Steps(10);
	EXPECT_NE(t, nullptr);
}

} // namespace
} // namespace lineup
