// Built obstacles: the build timing and pose, the health bar, hostile removal, the ally's spot reset
// and rebuild, a curve of length 0, and the divide and collect scale animations.
#include "engine/media/ParticleSystem.h"
#include "engine/media/Slider.h"
#include "game/blocks/CreatedObstacleScript.h"
#include "game/blocks/CreationScript.h"
#include "game/blocks/CurvesScript.h"
#include "game/support/PieceScene.h"

#include <gtest/gtest.h>

#include <string>

namespace lineup {
namespace {

// Each test makes a small scene from JSON text and advances it in physics steps of 0.02 s, which
// all the step counts below depend on. Spot gives an ally wall that is raised through its build
// spot, and Barricade a hostile one that stands from the start. Parts are looked up by path from
// the object that was made.
class BuiltObstacleTest : public PieceScene
{
protected:
	/// A build spot with a ghost, a death puff and a hidden ally wall (body, bar, dust) 2 units ahead.
	/// The wall grows from zero to full size in 0.4 s and rises from 1 below its place.
	CreationScript& Spot(const std::string& wallFields = "")
	{
		// Paths such as Wall/Body are written from the spot, even in the wall's own component.
		// Extra wall fields are appended after the standard ones. A test may therefore repeat a
		// key such as scaleCreatingX and relies on the later value being used.
		GameObject& o = Make(R"({"root": {"name": "Spot",
			"components": [{"type": "CreationScript", "color1Price": 5, "color2Price": 3, "color5Price": 1,
				"createdObject": "Wall", "ghostObject": "Ghost"}],
			"children": [
				{"name": "Ghost", "components": [{"type": "MeshRenderer"}]},
				{"name": "Puff", "components": [{"type": "ParticleSystem"}]},
				{"name": "Wall", "active": false, "position": [0, 0, 2],
				 "components": [{"type": "CreatedObstacleScript", "isAlly": true, "maxHP": 3, "scalingObject": "Wall/Body",
					"canvasHPBar": "Wall/Bar", "creationParticle": "Wall/Dust", "deathParticle": "Puff",
					"scaleCreatingX": [[0, 0], [0.4, 1]], "scaleCreatingY": [[0, 0], [0.4, 2]], "scaleCreatingZ": [[0, 0], [0.4, 1]],
					"posCreatingY": [[0, -1], [0.4, 0]])" +
			(wallFields.empty() ? std::string() : ", " + wallFields) + R"(}],
				 "children": [
					{"name": "Body", "components": [{"type": "MeshRenderer"}]},
					{"name": "Bar", "components": [{"type": "Slider", "value": 0.5}]},
					{"name": "Dust", "components": [{"type": "ParticleSystem"}]}]}]}})",
			Vec3(3.0f, 0.0f, 0.0f));
		return Get<CreationScript>(o);
	}
	// The result is dereferenced without a check, so the path must exist in the template.
	static GameObject& Part(CreationScript& spot, const char* path) { return *spot.gameObject().FindByPath(path); }
	static CreatedObstacleScript& Wall(CreationScript& spot) { return Get<CreatedObstacleScript>(Part(spot, "Wall")); }
	static float Bar(GameObject& o) { return o.GetComponent<Slider>()->Value(); }
	static bool Playing(GameObject& o) { return o.GetComponent<ParticleSystem>()->IsPlaying(); }

	/// A hostile barricade of 3 hit points whose bar starts at 0.9.
	CreatedObstacleScript& Barricade()
	{
		// The bar starts at 0.9, which no number of hits out of 3 produces, so a write before the
		// first hit would show.
		GameObject& o = Make(R"({"root": {"name": "Barricade",
			"components": [{"type": "CreatedObstacleScript", "isAlly": false, "maxHP": 3, "canvasHPBar": "Bar", "deathParticle": "Puff"}],
			"children": [{"name": "Bar", "components": [{"type": "Slider", "value": 0.9}]},
				{"name": "Puff", "components": [{"type": "ParticleSystem"}]}]}})");
		return Get<CreatedObstacleScript>(o);
	}
};

TEST_F(BuiltObstacleTest, ABuildInTheFirstHundredthsHoldsZeroScaleUntilTheStartUpDelayHasEnded)
{
	CreationScript& spot = Spot();
	// These two steps pass before the build and must not count towards the wall's start-up delay.
	// If they did, the animation would be under way well before the check after three more steps.
	Steps(2);
	ASSERT_TRUE(spot.Build());
	CreatedObstacleScript& wall = Wall(spot);
	GameObject& body = Part(spot, "Wall/Body");
	EXPECT_TRUE(Part(spot, "Wall").ActiveSelf());
	EXPECT_FALSE(Part(spot, "Ghost").ActiveSelf());
	EXPECT_EQ(wall.hp, 3) << "the build gives full hit points";
	EXPECT_TRUE(wall.isAlive);
	// The template sets the bar to 0.5, so a full bar here was written by the build.
	EXPECT_FLOAT_EQ(Bar(Part(spot, "Wall/Bar")), 1.0f);
	EXPECT_TRUE(Playing(Part(spot, "Wall/Dust")));
	EXPECT_EQ(body.transform().LocalScale(), Vec3(0.0f));

	Steps(3); // 0.06 s: the start-up delay of 0.05 ended in this step, which does nothing else
	EXPECT_EQ(body.transform().LocalScale(), Vec3(0.0f));
	EXPECT_FLOAT_EQ(wall.MaxCreatingTime(), 0.4f);
	EXPECT_FLOAT_EQ(wall.CreatingTimer(), 0.0f);
	Steps(1);
	EXPECT_NEAR(wall.CreatingTimer(), 0.02f, 1e-6f) << "the animation runs from time 0";
	EXPECT_GT(body.transform().LocalScale().x, 0.0f);

	// With the step before, 26 steps make 0.52 s, yet the timer must read 0.4: it is held at the
	// curve's length so the final pose is exact.
	Steps(25); // past 0.4 s: the last step applies the pose at exactly 0.4
	EXPECT_FALSE(wall.IsCreatingAnimation());
	EXPECT_FLOAT_EQ(wall.CreatingTimer(), 0.4f);
	EXPECT_EQ(body.transform().LocalScale(), Vec3(1.0f, 2.0f, 1.0f));
	// The spot stands at (3, 0, 0) and the wall 2 units ahead, so the body ends at (3, 0, 2) once
	// its offset of -1 has run out.
	EXPECT_NEAR(glm::length(body.transform().Position() - Vec3(3.0f, 0.0f, 2.0f)), 0.0f, 1e-5f) << "risen from 1 below";
}

TEST_F(BuiltObstacleTest, AHostileBarShowsTwoThirdsThenOneThirdAndTheThirdHitRemovesIt)
{
	CreatedObstacleScript& barricade = Barricade();
	// Reads as null once the object is removed, which the last check needs. The plain references
	// below must not be used after that step.
	ObjectRef object(barricade.gameObject());
	const Slider& bar = *barricade.gameObject().FindByPath("Bar")->GetComponent<Slider>();
	const ParticleSystem& puff = *barricade.gameObject().FindByPath("Puff")->GetComponent<ParticleSystem>();
	EXPECT_TRUE(barricade.isAlive);
	EXPECT_EQ(barricade.hp, 3);
	EXPECT_FLOAT_EQ(bar.Value(), 0.9f) << "the bar is first written by the first hit";
	barricade.LoseHP(1);
	EXPECT_FLOAT_EQ(bar.Value(), 2.0f / 3.0f);
	barricade.LoseHP(1);
	EXPECT_FLOAT_EQ(bar.Value(), 1.0f / 3.0f);
	// Takes the hit points to 0. The bar stays at the value of the second hit, and the object
	// lives until the next step, so the bar and puff can still be read.
	barricade.LoseHP(1);
	EXPECT_FALSE(barricade.isAlive);
	EXPECT_FLOAT_EQ(bar.Value(), 1.0f / 3.0f) << "death leaves the bar";
	EXPECT_TRUE(puff.IsPlaying());
	Steps(1);
	EXPECT_EQ(object, nullptr);
}

TEST_F(BuiltObstacleTest, AnAllyWornDownHandsItsSpotBackWithTheFirstPriceRestored)
{
	CreationScript& spot = Spot();
	// The template said 5, so getting 5 back later proves that neither 8 nor the spent 0 is used
	// by the reset.
	spot.color1Price = 8; // changed after creation: the reset restores the price the spot was created with
	spot.flyingObjectsNumber = 4;
	ASSERT_TRUE(spot.Build());
	EXPECT_FALSE(spot.Build()) << "a built spot builds nothing";
	EXPECT_TRUE(spot.objectIsCreated);
	EXPECT_EQ(spot.color1Price + spot.color2Price + spot.color5Price, 0) << "the prices are spent";
	EXPECT_EQ(spot.flyingObjectsNumber, 0);
	// 0.6 s covers the 0.05 s delay and the 0.4 s animation, so the wall is finished before it is
	// hit.
	Steps(30);
	CreatedObstacleScript& wall = Wall(spot);
	// Leaves 1 of 3 hit points, hence the bar at one third.
	wall.LoseHP(2);
	EXPECT_TRUE(wall.isAlive);
	EXPECT_FLOAT_EQ(Bar(Part(spot, "Wall/Bar")), 1.0f / 3.0f);
	wall.LoseHP(1); // damage equal to the hit points left kills
	EXPECT_FALSE(wall.isAlive);
	EXPECT_TRUE(Playing(Part(spot, "Puff")));
	EXPECT_FALSE(spot.objectIsCreated);
	EXPECT_EQ(spot.color1Price, 5);
	EXPECT_EQ(spot.color2Price, 0) << "only the first price comes back";
	EXPECT_EQ(spot.color5Price, 0);
	EXPECT_TRUE(Part(spot, "Ghost").ActiveSelf());
	EXPECT_FALSE(Part(spot, "Wall").ActiveSelf());
	EXPECT_FLOAT_EQ(Bar(Part(spot, "Wall/Bar")), 1.0f / 3.0f);
	// Followed through one more step because the hostile obstacle above disappears only then.
	ObjectRef wallObject(Part(spot, "Wall"));
	Steps(1);
	EXPECT_NE(wallObject, nullptr) << "an ally obstacle is hidden, not removed";

	// The earlier reference to the wall is still good, as the same object is shown again with its
	// hit points refilled.
	ASSERT_TRUE(spot.Build());
	EXPECT_EQ(wall.hp, 3);
	EXPECT_TRUE(wall.isAlive);
	EXPECT_FLOAT_EQ(Bar(Part(spot, "Wall/Bar")), 1.0f);
}

TEST_F(BuiltObstacleTest, ACurveOfLengthZeroAppliesTheStartPoseOnceAndStops)
{
	// A single key at time 0 gives a curve of length 0. The height curve has no keys at all and
	// must be accepted too.
	CreationScript& spot = Spot(R"("scaleCreatingX": [[0, 0.7]], "scaleCreatingY": [[0, 0.7]], "scaleCreatingZ": [[0, 0.7]], "posCreatingY": [])");
	ASSERT_TRUE(spot.Build());
	GameObject& body = Part(spot, "Wall/Body");
	// Three steps use up the start-up delay and the fourth applies the pose.
	Steps(4);
	EXPECT_FALSE(Wall(spot).IsCreatingAnimation());
	EXPECT_EQ(body.transform().LocalScale(), Vec3(0.7f));
	// A scale set by hand would be overwritten if the finished animation still wrote its pose.
	body.transform().SetLocalScale(Vec3(2.0f));
	Steps(3);
	EXPECT_EQ(body.transform().LocalScale(), Vec3(2.0f));
}

TEST_F(BuiltObstacleTest, ObstacleTemplatesAreChecked)
{
	LoadErrors errors;
	errors.library = game.library.get();
	EXPECT_EQ(game.library->LoadFromText("test/bad_obstacle",
				  R"({"root": {"name": "O", "components": [{"type": "CreatedObstacleScript", "maxHP": 0}]}})", errors),
		nullptr);
	const std::string text = errors.ToString();
	// The text has two mistakes, zero hit points and no build spot, and one load must report both.
	// The obstacle does not say isAlly, so the second message also shows that ally is the default.
	EXPECT_NE(text.find("CreatedObstacleScript.maxHP"), std::string::npos) << text;
	EXPECT_NE(text.find("CreationScript"), std::string::npos) << "an ally needs a build spot: " << text;
}

// Checks the two scale animations through X alone, apart from one look at Y. The first step after
// creation is spent on reading the curve lengths.
class CurvesScriptTest : public PieceScene
{
protected:
	/// Divide: x from 1 up to 2 over 0.2 s; collect: x from 1 down to 0.5 over 0.4 s.
	CurvesScript& Pulse()
	{
		// The last two numbers of a key are its slopes. They equal the straight line between the
		// keys, (2 - 1) / 0.2 = 5 and (0.5 - 1) / 0.4 = -1.25, so X can be worked out by hand. Y
		// ends at 3 when collecting and 1 when dividing, which tells the two apart.
		GameObject& o = Make(R"({"root": {"name": "Pulse", "components": [{"type": "CurvesScript",
			"scaleDividingX": [[0, 1, 5, 5], [0.2, 2, 5, 5]], "scaleDividingY": [[0, 1]], "scaleDividingZ": [[0, 1]],
			"scaleCollectingX": [[0, 1, -1.25, -1.25], [0.4, 0.5, -1.25, -1.25]], "scaleCollectingY": [[0, 3]], "scaleCollectingZ": [[0, 1]]}]}})");
		return Get<CurvesScript>(o);
	}
	static float ScaleX(CurvesScript& c) { return c.transform().LocalScale().x; }
};

TEST_F(CurvesScriptTest, AnAnimationPlayedAtOnceWaitsForTheLengthsThenRunsToItsEndAndHolds)
{
	CurvesScript& pulse = Pulse();
	// Called before any step has run, so the request has to survive the start-up step.
	pulse.PlayDivide();
	Steps(1); // the start-up step reads the lengths and does nothing else
	EXPECT_FLOAT_EQ(pulse.DividingTimer(), 0.0f);
	EXPECT_FLOAT_EQ(ScaleX(pulse), 1.0f);
	Steps(1);
	// One step into the animation: 1 + 5 * 0.02 = 1.1.
	EXPECT_NEAR(ScaleX(pulse), 1.1f, 1e-4f);
	Steps(10);
	EXPECT_FALSE(pulse.IsDividingAnimation());
	EXPECT_FLOAT_EQ(ScaleX(pulse), 2.0f);
	Steps(5);
	EXPECT_FLOAT_EQ(ScaleX(pulse), 2.0f) << "holds the final scale";
}

TEST_F(CurvesScriptTest, PlayDivideDuringTheAnimationRestartsItFromZero)
{
	CurvesScript& pulse = Pulse();
	Steps(1);
	pulse.PlayDivide();
	Steps(5);
	EXPECT_NEAR(pulse.DividingTimer(), 0.1f, 1e-5f);
	// Five steps had brought the timer to 0.1. Without a restart the next step would give 0.12
	// instead of 0.02.
	pulse.PlayDivide();
	Steps(1);
	EXPECT_NEAR(pulse.DividingTimer(), 0.02f, 1e-6f);
	EXPECT_NEAR(ScaleX(pulse), 1.1f, 1e-4f);
}

TEST_F(CurvesScriptTest, EachAnimationPlayedLongAfterTheLastRunsAsAtFirst)
{
	CurvesScript& pulse = Pulse();
	// 0.6 s of idling is longer than either animation, so a timer that ran while nothing played
	// would spoil the start.
	Steps(30);
	pulse.PlayCollect();
	Steps(1);
	// 1 - 1.25 * 0.02 = 0.975.
	EXPECT_NEAR(ScaleX(pulse), 0.975f, 1e-4f);
	Steps(30);
	EXPECT_FALSE(pulse.IsCollectingAnimation());
	EXPECT_FLOAT_EQ(ScaleX(pulse), 0.5f);
	pulse.PlayDivide();
	Steps(1);
	// X was resting at 0.5, so 1.1 shows that the animation sets the scale from its curve and does
	// not multiply the current one.
	EXPECT_NEAR(ScaleX(pulse), 1.1f, 1e-4f);
	Steps(20);
	EXPECT_FLOAT_EQ(ScaleX(pulse), 2.0f);
	pulse.PlayCollect();
	Steps(1);
	EXPECT_NEAR(ScaleX(pulse), 0.975f, 1e-4f);
}

TEST_F(CurvesScriptTest, WhenBothRunTheCollectScaleShows)
{
	CurvesScript& pulse = Pulse();
	Steps(1);
	pulse.PlayDivide();
	pulse.PlayCollect();
	Steps(2);
	EXPECT_TRUE(pulse.IsDividingAnimation());
	// After 0.04 s collecting gives 1 - 1.25 * 0.04 = 0.95, while dividing alone would give 1.2.
	EXPECT_NEAR(ScaleX(pulse), 0.95f, 1e-4f);
	EXPECT_FLOAT_EQ(pulse.transform().LocalScale().y, 3.0f);
}

} // namespace
} // namespace lineup
