// Unit spawners: the scheduled bursts and waits (looping, stopping on a wait of 0, the start delay,
// frozen outside the run), eggs that hatch once, and the bot placed at creation.
#include "game/blocks/BotSpawnerScript.h"
#include "game/blocks/EggScript.h"
#include "game/blocks/SpawnScript.h"
#include "game/support/PieceScene.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace lineup {
namespace {

// Drives spawner, egg and bot spawner components in a small scene and checks when, where and under
// which parent new objects appear. Time moves in whole steps, so a schedule is read as the step
// numbers at which the count of objects named "Unit" goes up. Spawner builds the level, the hero
// and the spawner under test, and Run then steps the scene and returns those numbers. The egg and
// bot tests build their own objects and inspect the result directly.
class UnitSpawnersTest : public PieceScene
{
protected:
	void SetUp() override
	{
		// Bare templates that differ only in name, because Count and the loops over the scene's
		// objects tell spawned things apart by name.
		LoadAs("test/unit", R"({"root": {"name": "Unit"}})");
		LoadAs("test/other", R"({"root": {"name": "Other"}})");
	}
	/// A level root holding the hero and a spawner 10 units ahead with a spawn point beside it.
	SpawnScript& Spawner(const std::string& fields, bool started = true)
	{
		level = &game.scene().CreateObject("Level");
		hero = &StandInHero(Vec3(0.0f), started, level);
		// `fields` lands inside the component's JSON object after a trailing comma, so it must
		// hold at least one member and no braces.
		GameObject& o = Make(R"({"root": {"name": "Spawner", "components": [{"type": "SpawnScript", "unitToSpawn": "test/unit", "placeOfSpawn": "Gate", )" + fields +
				R"(}], "children": [{"name": "Gate", "position": [2, 0, 1]}]}})",
			Vec3(0.0f, 0.0f, 10.0f), level);
		return Get<SpawnScript>(o);
	}
	/// Steps one at a time for `seconds`, noting the step (from 1) of every new unit.
	std::vector<int> Run(float seconds)
	{
		std::vector<int> at;
		// Rounded rather than truncated, so a quotient such as 0.1 / kStep that comes out just
		// under a whole number does not lose a step.
		const int steps = static_cast<int>(std::lround(seconds / kStep));
		for (int i = 0; i < steps; ++i)
		{
			const int before = Count("Unit");
			Steps(1);
			// Two units in one step are noted as two equal entries, so the size of the result is
			// the number of units gained.
			for (int n = Count("Unit") - before; n > 0; --n)
				at.push_back(mStep + 1);
			++mStep;
		}
		return at;
	}

	GameObject* level = nullptr;
	MainScript* hero = nullptr;
	// Runs on across calls to Run, so a second call numbers its steps after those of the first.
	int mStep = 0;
};

// Action 0 is a burst of 3 with a 2 s wait and action 1 a pure wait of 1 s. At 50 steps a second
// the 3 s between bursts are about 150 steps: units at 1, 4 and 7, then near 158 and 315. The next
// burst would fall near step 472, past the 350 steps run here, which leaves 9 units.
TEST_F(UnitSpawnersTest, BurstsAndWaitsLoopForEver)
{
	Spawner(R"("unitsNumbersArray": [3, 0], "unitsTimersArray": [2, 1])");
	const std::vector<int> at = Run(7.0f);
	// Units 3 steps apart (0.05 s rounded up to whole steps), then 2 s and 1 s of waiting.
	ASSERT_EQ(at.size(), 9u);
	EXPECT_EQ(at[0], 1);
	EXPECT_EQ(at[1], 4);
	EXPECT_EQ(at[2], 7);
	EXPECT_NEAR(at[3], 7 + 150 + 1, 2);
	EXPECT_EQ(at[4] - at[3], 3);
	EXPECT_EQ(at[5] - at[4], 3);
	EXPECT_EQ(at[6] - at[3], at[3] - at[0]) << "the schedule repeats";
	for (const GameObject* o : game.world->scene().Objects())
		if (o->Name() == "Unit")
		{
			EXPECT_EQ(o->Parent(), level) << "units go with the level";
			// The spawner stands at z 10 and its Gate child is offset by (2, 0, 1), which gives
			// (2, 0, 11).
			EXPECT_EQ(o->transform().Position(), Vec3(2.0f, 0.0f, 11.0f)) << "at the spawn point";
			EXPECT_EQ(o->transform().Rotation(), kIdentityQuat);
		}
}

struct StopCase
{
	const char* name;
	const char* fields;
	int units;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class SpawnStopTest : public UnitSpawnersTest, public testing::WithParamInterface<StopCase>
{
};

TEST_P(SpawnStopTest, AWaitOfZeroStopsTheScheduleForGood)
{
	SpawnScript& spawner = Spawner(GetParam().fields);
	Run(6.0f);
	EXPECT_EQ(Count("Unit"), GetParam().units);
	const int action = spawner.CurrentAction();
	// Two more seconds are longer than any positive wait in the cases, so a schedule still running
	// would have changed its action or its unit count by now.
	Run(2.0f);
	EXPECT_EQ(spawner.CurrentAction(), action);
	EXPECT_EQ(Count("Unit"), GetParam().units);
}

// In the first case the burst of 2 is followed by a wait of 0, so the single unit of action 1 is
// not reached. In the second, one unit and 0.5 s lead to an action with no units and a wait of -1.
// A negative wait stops the schedule as well, and the burst of 4 does not come.
INSTANTIATE_TEST_SUITE_P(Waits, SpawnStopTest,
	testing::Values(StopCase{"AtTheEndOfABurst", R"("unitsNumbersArray": [2, 1], "unitsTimersArray": [0, 1])", 2},
		StopCase{"AsAPureWait", R"("unitsNumbersArray": [1, 0, 4], "unitsTimersArray": [0.5, -1, 1])", 1}),
	[](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_F(UnitSpawnersTest, AStartDelayOfExactlyAHundredthIsNoDelay)
{
	Spawner(R"("startDelay": 0.01, "unitsNumbersArray": [1, 2], "unitsTimersArray": [5, 5])");
	// The first unit comes on the very first step, as it would with no startDelay, and one step is
	// all that is run.
	EXPECT_EQ(Run(0.02f), std::vector<int>{1});
}

TEST_F(UnitSpawnersTest, AStartDelayStandsForActionZerosWait)
{
	SpawnScript& spawner = Spawner(R"("startDelay": 0.2, "unitsNumbersArray": [1, 2], "unitsTimersArray": [5, 0.5])");
	// Action 0's unit is skipped at the start: the schedule begins inside its wait, with
	// startDelay in place of the 5 s.
	EXPECT_EQ(spawner.UnitsToSpawn(), 0);
	const std::vector<int> at = Run(1.2f);
	ASSERT_EQ(at.size(), 3u) << "action 1 after the delay, then action 0 when the list starts over";
	// 0.2 s is 10 steps, so action 1 begins near step 11 with its two units 3 steps apart. Its 0.5
	// s wait is 25 steps, and the list then starts over with action 0's one unit near step 40. The
	// 60 steps run here end inside action 0's 5 s wait.
	EXPECT_NEAR(at[0], 11, 1);
	EXPECT_EQ(at[1] - at[0], 3);
	EXPECT_NEAR(at[2] - at[1], 26, 1);
	EXPECT_EQ(spawner.CurrentAction(), 0);
}

TEST_F(UnitSpawnersTest, NothingMovesBeforeTheRunStartsOrAfterItEnds)
{
	SpawnScript& spawner = Spawner(R"("unitsNumbersArray": [2, 0], "unitsTimersArray": [0.4, 0.4])", false);
	Run(1.0f);
	EXPECT_EQ(Count("Unit"), 0);
	// The burst is loaded but untouched, so the full 2 units are still due once the run starts.
	EXPECT_EQ(spawner.UnitsToSpawn(), 2);
	hero->isStarted = true;
	// Five steps are enough for both units, which come 3 steps apart, and leave the 0.4 s wait
	// partly counted down.
	Run(0.1f);
	EXPECT_EQ(Count("Unit"), 2);
	const float wait = spawner.DelayTimer();
	hero->isGameEnded = true;
	// Long enough for several rounds of the 0.8 s schedule, so a timer that kept running would
	// show in the unit count.
	Run(2.0f);
	EXPECT_EQ(Count("Unit"), 2);
	EXPECT_FLOAT_EQ(spawner.DelayTimer(), wait) << "frozen, not reset";
	EXPECT_EQ(spawner.CurrentAction(), 0);
}

TEST_F(UnitSpawnersTest, WithoutAHeroTheScheduleHolds)
{
	GameObject& o = Make(R"({"root": {"name": "Spawner", "components": [{"type": "SpawnScript", "unitToSpawn": "test/unit",
		"unitsNumbersArray": [1], "unitsTimersArray": [0.1]}]}})");
	Run(1.0f);
	EXPECT_EQ(Count("Unit"), 0);
	EXPECT_EQ(Get<SpawnScript>(o).UnitsToSpawn(), 1);
}

TEST_F(UnitSpawnersTest, SpawnerTemplatesAreChecked)
{
	LoadErrors errors;
	errors.library = game.library.get();
	// One template carries three mistakes: two counts against one wait, a negative count and no
	// unitToSpawn. All three must be reported by the same load, which yields no template.
	EXPECT_EQ(game.library->LoadFromText("test/bad_spawner",
				  R"({"root": {"name": "S", "components": [{"type": "SpawnScript", "unitsNumbersArray": [2, -1], "unitsTimersArray": [1]}]}})", errors),
		nullptr);
	const std::string text = errors.ToString();
	EXPECT_NE(text.find("SpawnScript.unitsTimersArray"), std::string::npos) << text;
	EXPECT_NE(text.find("SpawnScript.unitsNumbersArray[1]"), std::string::npos) << text;
	EXPECT_NE(text.find("SpawnScript.unitToSpawn"), std::string::npos) << text;
}

TEST_F(UnitSpawnersTest, AnEggHatchesEachUnitOnceIntoTheHerosLevel)
{
	GameObject& levelRoot = game.scene().CreateObject("Level");
	StandInHero(Vec3(0.0f), true, &levelRoot);
	GameObject& o = Make(R"({"root": {"name": "Egg", "components": [{"type": "EggScript", "createdUnits": ["test/unit", "test/other", "test/unit"]}]}})",
		Vec3(4.0f, 1.0f, 6.0f));
	EggScript& egg = Get<EggScript>(o);
	Steps(6); // the hero is found 0.1 s after creation
	// Hatching works through the whole list, so "test/unit", listed twice, gives two units.
	egg.CreateUnit();
	EXPECT_FALSE(egg.IsAlive());
	EXPECT_EQ(Count("Unit"), 2);
	EXPECT_EQ(Count("Other"), 1);
	for (const GameObject* u : game.world->scene().Objects())
	{
		if (u->Name() == "Unit" || u->Name() == "Other")
		{
			EXPECT_EQ(u->transform().Position(), Vec3(4.0f, 1.0f, 6.0f));
			// The egg itself was made without a parent, so the level can only have come from the
			// hero.
			EXPECT_EQ(u->Parent(), &levelRoot);
		}
	}
	egg.CreateUnit();
	EXPECT_EQ(Count("Unit"), 2) << "a second hatch creates nothing";
	EXPECT_EQ(Count("Egg"), 1) << "the egg stays";
}

TEST_F(UnitSpawnersTest, AnEggToldToHatchBeforeTheHeroWasFoundLooksItUpAtOnce)
{
	GameObject& levelRoot = game.scene().CreateObject("Level");
	StandInHero(Vec3(0.0f), true, &levelRoot);
	GameObject& o = Make(R"({"root": {"name": "Egg", "components": [{"type": "EggScript", "createdUnits": ["test/unit"]}]}})");
	// No step has run since the egg was made, so its timed search for the hero has not happened
	// and CreateUnit has to do the lookup itself.
	Get<EggScript>(o).CreateUnit();
	ASSERT_EQ(Count("Unit"), 1);
	for (const GameObject* u : game.world->scene().Objects())
	{
		if (u->Name() == "Unit")
		{
			EXPECT_EQ(u->Parent(), &levelRoot);
		}
	}
}

TEST_F(UnitSpawnersTest, ABotSpawnerPlacesOneRandomBotAtItsMarkerAsItsChild)
{
	int units = 0, others = 0;
	// Forty separate spawners, since each one draws its bot once, at creation. No steps are run,
	// so the bot must already be there when Make returns.
	for (int i = 0; i < 40; ++i)
	{
		GameObject& o = Make(R"({"root": {"name": "BotSpawner",
			"components": [{"type": "BotSpawnerScript", "botPrefabs": ["test/unit", "test/other"], "botPosition": "Marker"}],
			"children": [{"name": "Marker", "position": [0, 0, 3]}]}})",
			Vec3(1.0f, 0.0f, 0.0f));
		const std::vector<GameObject*> children = o.Children();
		ASSERT_EQ(children.size(), 2u);
		// The marker from the template is child 0, and the bot is added after it.
		const GameObject& bot = *children[1];
		EXPECT_EQ(bot.transform().Position(), Vec3(1.0f, 0.0f, 3.0f)) << "at the marker";
		EXPECT_EQ(bot.transform().Rotation(), kIdentityQuat);
		units += bot.Name() == "Unit";
		others += bot.Name() == "Other";
	}
	EXPECT_EQ(units + others, 40);
	// A loose bound that shows both prefabs get drawn. With equal chances, 5 or fewer of one kind
	// in 40 draws happens less than once in a million runs.
	EXPECT_GT(units, 5);
	EXPECT_GT(others, 5);
}

} // namespace
} // namespace lineup
