// Level cues: firing on approach while the run is on, once or repeatedly, by another tag, at the
// start, and the checks of their content.
#include "game/blocks/ClientScript.h"
#include "game/blocks/CreatedObstacleScript.h"
#include "game/blocks/CreationScript.h"
#include "game/blocks/EggScript.h"
#include "game/blocks/PigScript.h"
#include "game/building/GenerationScript.h"
#include "game/building/ProximityScript.h"
#include "game/common/HeroRun.h"
#include "game/support/PieceScene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace lineup {
namespace {

// Builds small pieces from JSON text, moves a hero or a tagged object to chosen distances, steps
// the physics and checks what a cue did to the component it drives. SetUp loads the chick first so
// that the egg's createdUnits can name it. Run state and distance are varied separately, so a
// failure shows which of the two let a cue fire. Two tests leave that pattern: one compares
// HeroRunIsOn with and without a KeptHero, the other feeds faulty cues to the loader and reads its
// errors.
class ProximityScriptTest : public PieceScene
{
protected:
	void SetUp() override { LoadAs("test/chick", R"({"root": {"name": "Chick"}})"); }
	// The cue text is spliced in after a comma, so it must be one or more complete JSON fields
	// without a trailing comma. The egg stands at z = 10, and the hero's distances are measured
	// from there.
	GameObject& Egg(const std::string& cue)
	{
		return Make(R"({"root": {"name": "Egg", "components": [{"type": "EggScript", "createdUnits": ["test/chick"]},
			{"type": "ProximityScript", "action": "Hatch", )" + cue + "}]}}", Vec3(0.0f, 0.0f, 10.0f));
	}
};

TEST_F(ProximityScriptTest, AnEggHatchesWhenTheHeroComesWithinReachDuringTheRun)
{
	MainScript& hero = StandInHero(Vec3(0.0f, 0.0f, 6.0f), false);
	ProximityScript& cue = Get<ProximityScript>(Egg(R"("reach": 3)"));
	Steps(2);
	hero.transform().SetPosition(Vec3(1.0f, 5.0f, 8.0f)); // within 3 horizontally, but the run has not started
	Steps(2);
	EXPECT_EQ(Count("Chick"), 0);
	hero.isStarted = true;
	hero.transform().SetPosition(Vec3(0.0f, 0.0f, 6.5f));
	Steps(2);
	EXPECT_EQ(Count("Chick"), 0) << "3.5 away";
	// Now 2 to the side and 2 short of the egg, about 2.83 away and so inside the reach of 3.
	hero.transform().SetPosition(Vec3(2.0f, 0.0f, 8.0f));
	Steps(1);
	EXPECT_EQ(Count("Chick"), 1);
	// The hero stays within reach for these steps, so a cue that fired again would raise the
	// count.
	Steps(10);
	EXPECT_EQ(cue.Firings(), 1) << "without a repeat time it fires once";
}

TEST_F(ProximityScriptTest, ARepeatingHitWearsAPigDownWhileTheHeroStaysNear)
{
	MainScript& hero = StandInHero(Vec3(0.0f, 0.0f, -1.0f));
	// Zero speeds and no gravity keep the pig where it was made, so the distances below depend on
	// the hero's position alone.
	GameObject& o = Make(R"({"root": {"name": "Pig", "components": [
		{"type": "PigScript", "colliderObject": ".", "maxHP": 3, "pigSpeed": 0, "runAwaySpeed": 0},
		{"type": "Rigidbody", "useGravity": false},
		{"type": "ProximityScript", "action": "Hit", "reach": 2, "repeatTime": 0.5, "onlyInPlay": false}]}})");
	PigScript& pig = Get<PigScript>(o);
	// The hero is 1 away, inside the reach of 2, and the first hit lands at once instead of after
	// a repeat time.
	Steps(1);
	EXPECT_EQ(pig.hp, 2);
	EXPECT_NEAR(pig.RunAwayDestination().z, 1.0f, 1e-5f) << "flees away from the hero";
	Simulate(0.5f);
	EXPECT_EQ(pig.hp, 1);
	hero.transform().SetPosition(Vec3(0.0f, 0.0f, -5.0f));
	// Four repeat times pass with the hero 5 away, so a cue that ignored distance would have
	// finished the pig.
	Simulate(2.0f);
	EXPECT_EQ(pig.hp, 1) << "out of reach";
	hero.transform().SetPosition(Vec3(1.0f, 0.0f, 0.0f));
	// The repeat time ran out long ago, so the return into reach hits in the very next step and
	// takes the last point.
	Steps(1);
	EXPECT_EQ(pig.hp, 0);
	EXPECT_FALSE(pig.isAlive);
}

TEST_F(ProximityScriptTest, ZombiesNearAWallWearItDownAndTheHeroRebuildsIt)
{
	StandInHero(Vec3(0.0f, 0.0f, -10.0f));
	// Two cues work against each other: the spot's own builds for the hero within 3, and the
	// wall's hits for a zombie within 1.5.
	GameObject& spot = Make(R"({"root": {"name": "Spot",
		"components": [{"type": "CreationScript", "color1Price": 2, "createdObject": "Wall", "ghostObject": "Ghost"},
			{"type": "ProximityScript", "action": "Build", "reach": 3, "repeatTime": 0.2}],
		"children": [{"name": "Ghost"},
			{"name": "Wall", "active": false, "components": [
				{"type": "CreatedObstacleScript", "maxHP": 2, "scalingObject": "Wall"},
				{"type": "ProximityScript", "action": "Hit", "triggerTag": "Zombie", "reach": 1.5, "repeatTime": 0.5}]}]}})");
	CreationScript& build = Get<CreationScript>(spot);
	Steps(5);
	EXPECT_FALSE(build.objectIsCreated);
	GameObject& hero = *game.Find(tags::Ball());
	hero.transform().SetPosition(Vec3(2.0f, 0.0f, 0.0f));
	Steps(1);
	EXPECT_TRUE(build.objectIsCreated);
	// Left within reach, the hero could set off the build cue again after 0.2 s and put the wall
	// back before the checks below.
	hero.transform().SetPosition(Vec3(0.0f, 0.0f, -10.0f));
	GameObject& zombie = game.scene().CreateObject("Zombie");
	zombie.SetTag(tags::Zombie());
	zombie.transform().SetPosition(Vec3(0.0f, 0.0f, 1.0f));
	// Long enough for a hit at the start and another 0.5 s later, which uses up the wall's 2
	// points.
	Simulate(0.6f);
	CreatedObstacleScript& wall = Get<CreatedObstacleScript>(*spot.FindByPath("Wall"));
	EXPECT_FALSE(wall.isAlive) << "two hits of 1";
	// The fall of the wall reaches back to the spot: it counts as unbuilt and its price is whole
	// again.
	EXPECT_FALSE(build.objectIsCreated);
	EXPECT_EQ(build.color1Price, 2);
	hero.transform().SetPosition(Vec3(0.0f, 0.0f, 2.5f));
	// Kept short because the zombie still stands 1 away: a longer wait could let its next hit
	// land, and hp would no longer be 2.
	Simulate(0.3f);
	EXPECT_TRUE(build.objectIsCreated) << "built again when the hero comes back";
	EXPECT_EQ(wall.hp, 2);
}

TEST_F(ProximityScriptTest, AStartCueFiresBeforeTheFirstFrameWhateverTheGameState)
{
	// No hero is placed, so neither cue can depend on one. With holeChance 0 the brick count is
	// exact: 2 rows of 3 make 6.
	GameObject& o = Make(R"({"root": {"name": "Stand",
		"components": [{"type": "ClientScript", "clientType": 0, "clients": ["Figure"], "itemType": 0, "images": ["Picture"]},
			{"type": "ProximityScript", "action": "InitClient", "atStart": true},
			{"type": "GenerationScript", "rowNumber": 2, "columnNumber": 3, "holeChance": 0, "bricks": ["Brick"], "parentObject": "."},
			{"type": "ProximityScript", "action": "BuildWall", "atStart": true}],
		"children": [{"name": "Figure", "active": false}, {"name": "Picture", "active": false}, {"name": "Brick", "active": false}]}})");
	Steps(1);
	EXPECT_TRUE(o.FindByPath("Figure")->ActiveSelf());
	EXPECT_TRUE(o.FindByPath("Picture")->ActiveSelf());
	EXPECT_EQ(Get<GenerationScript>(o).CoinsList().size(), 6u);
	Steps(20);
	EXPECT_EQ(Get<GenerationScript>(o).CoinsList().size(), 6u) << "once";
}

TEST_F(ProximityScriptTest, AHiddenPieceIsShownWhenTheRunStarts)
{
	MainScript& hero = StandInHero(Vec3(0.0f), false);
	// A reach of 1000 with the hero at the origin takes distance out of the question, leaving the
	// start of the run to decide.
	GameObject& o = Make(R"({"root": {"name": "Level",
		"components": [{"type": "ProximityScript", "action": "Show", "target": "Seeds", "reach": 1000}],
		"children": [{"name": "Seeds", "active": false}]}})");
	Simulate(1.0f);
	EXPECT_FALSE(o.FindByPath("Seeds")->ActiveSelf());
	hero.isStarted = true;
	Steps(1);
	EXPECT_TRUE(o.FindByPath("Seeds")->ActiveSelf());
}

// A piece that asks every step keeps the hero component it found: its answer must follow the
// hero's flags, the component's destruction and freeing, a hero added later, and another player,
// as the plain look-up does, after each change.
TEST_F(ProximityScriptTest, TheKeptHeroAnswersAsTheLookUpAfterEveryChange)
{
	MainScript& first = StandInHero();
	GameObject* player = &first.gameObject();
	GameObject& other = StandInHero(Vec3(5.0f, 0.0f, 0.0f), false).gameObject();
	KeptHero kept;
	// A pointer, not a reference, because it must move on to the second component once the first
	// has been freed.
	MainScript* hero = &first;
	struct Change
	{
		const char* what;
		std::function<void()> apply;
	};
	Scene& scene = game.scene();
	// The entries build on one another, so their order matters: each starts from the state the
	// last one left. The lambdas capture by reference, so a new value of hero or player is seen by
	// the entries after it.
	const Change changes[] = {
		{"nothing", [] {}},
		{"the game ends", [&] { hero->isGameEnded = true; }},
		{"it plays again", [&] { hero->isGameEnded = false; }},
		{"not started", [&] { hero->isStarted = false; }},
		{"started", [&] { hero->isStarted = true; }},
		{"a second hero after the first", [&] { player->AddComponent<MainScript>().isStarted = false; }},
		{"the first destroyed, freed at the frame's end", [&] { scene.Destroy(*hero); }},
		{"the frame ends", [&] { Steps(1); }},
		{"the second starts", [&] {
			 hero = player->GetComponent<MainScript>();
			 hero->isStarted = true;
		 }},
		{"another player", [&] { player = &other; }},
		{"its hero starts", [&] { other.GetComponent<MainScript>()->isStarted = true; }},
		{"no player", [&] { player = nullptr; }},
	};
	for (const Change& c : changes)
	{
		c.apply();
		// The same kept object serves the whole list, so an answer left over from an earlier state
		// would differ from the plain look-up here.
		EXPECT_EQ(HeroRunIsOn(player, kept, scene.Slots()), HeroRunIsOn(player)) << c.what;
		EXPECT_EQ(HeroRunIsOn(player, kept, scene.Slots()), HeroRunIsOn(player)) << c.what << ", asked again";
	}
}

TEST_F(ProximityScriptTest, CuesAreChecked)
{
	struct Case
	{
		const char* components;
		const char* field;
	} cases[] = {
		{R"({"type": "ProximityScript", "action": "Explode"})", "ProximityScript.action"},
		{R"({"type": "ProximityScript", "action": "Hatch"})", "ProximityScript.target"},
		{R"({"type": "GenerationScript"}, {"type": "ProximityScript", "action": "BuildWall"})", "ProximityScript.atStart"},
		{R"({"type": "EggScript"}, {"type": "ProximityScript", "action": "Hatch", "triggerTag": "Dragon"})", "ProximityScript.triggerTag"},
		{R"({"type": "EggScript"}, {"type": "ProximityScript", "action": "Hatch", "reach": 0})", "ProximityScript.reach"},
		{R"({"type": "ProximityScript", "action": "Show", "target": "."})", "ProximityScript.target"},
	};
	int n = 0;
	for (const Case& c : cases)
	{
		// Made anew for each case, so a message from an earlier one cannot satisfy the search
		// below.
		LoadErrors errors;
		errors.library = game.library.get();
		EXPECT_EQ(game.library->LoadFromText("test/bad_cue" + std::to_string(n++),
					  std::string(R"({"root": {"name": "C", "components": [)") + c.components + "]}}", errors),
			nullptr)
			<< c.components;
		EXPECT_NE(errors.ToString().find(c.field), std::string::npos) << errors.ToString();
	}
}

} // namespace
} // namespace lineup
