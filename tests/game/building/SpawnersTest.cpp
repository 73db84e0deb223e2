// The cube spawners and the pop-in: timings in running play, the free-spot rule, stacking, worm mode,
// the cube limit, regrowth of broken spots, and the pop-in's three states.
#include "game/blocks/ObjectScript.h"
#include "game/building/CubesGeneratorScript.h"
#include "game/building/GeneratedCubeScript.h"
#include "game/building/GrowingScript.h"
#include "game/building/InfiniteSpawnScript.h"
#include "game/hero/MainScript.h"
#include "game/support/GameFixture.h"
#include "game/support/StateOf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lineup {
namespace {

// Drives the spawners and the pop-in one physics step at a time and compares counted steps with
// the configured seconds divided by this length, so 1 s is 50 steps. StepsUntil does the counting,
// mostly by watching a spawner's list of cubes. The hero made by Hero serves as a switch: the
// timers run only while its run is on. Cubes are held as ObjectRefs, which turn null when the
// object is destroyed, so tests look at an entry as well as at the size of a list.
constexpr float kStep = 0.02f; // one frame of this length runs exactly one physics step

class SpawnersTest : public testing::Test
{
protected:
	// Loaded before any spawner is made, because spawner fields name these templates. The block
	// has an ObjectScript, which GrowingScript demands of its cubes; the plain cube has none.
	SpawnersTest()
	{
		game.LoadText("test/plain_cube", R"({"root": {"name": "PlainCube"}})");
		game.LoadText("test/block", R"({"root": {"name": "Block", "components": [
			{"type": "ObjectScript", "cubeColors": [[1, 1, 1]], "isFollowingPlayer": false, "destroyImmediate": true},
			{"type": "MeshRenderer"}]}})");
	}
	/// An object tagged "Ball" with a hero whose own hooks are off; only its run flags are in play.
	MainScript& Hero(bool started = true)
	{
		GameObject& o = game.scene().CreateObject("Hero");
		o.SetTag(tags::Ball());
		MainScript& hero = o.AddComponent<MainScript>();
		hero.SetEnabled(false);
		hero.isStarted = started;
		return hero;
	}
	/// A spawner object with one component of `type` and its fields, at `at`.
	template <class T>
	T& Spawner(const std::string& type, const std::string& fields, const Vec3& at = Vec3(0.0f), const std::string& children = "")
	{
		// Fields and children come without a leading comma and are left out altogether when empty,
		// which keeps the JSON valid.
		const Template* t = game.LoadText("test/spawner" + std::to_string(mCount++), R"({"root": {"name": "Spawner", "components": [{"type": ")" +
			type + "\"" + (fields.empty() ? "" : ", " + fields) + "}]" + (children.empty() ? "" : ", \"children\": [" + children + "]") + "}}");
		// A text that fails to load still yields a component, with default fields, so a reference
		// can be returned.
		if (t == nullptr)
			return game.scene().CreateObject("Spawner").AddComponent<T>();
		return *game.Spawn(*t, at).GetComponent<T>();
	}
	void Steps(int n = 1)
	{
		for (int i = 0; i < n; ++i)
			game.Frame(kStep);
	}
	/// Physics steps until `done` holds (checked after each), at most `limit`; limit + 1 if never.
	template <class Pred>
	int StepsUntil(Pred done, int limit = 2000)
	{
		// The condition is looked at only after a step, so one that already holds still costs a
		// step and gives 1.
		for (int n = 1; n <= limit; ++n)
		{
			Steps(1);
			if (done())
				return n;
		}
		return limit + 1;
	}

	GameFixture game;
	// Keeps the names of the spawner templates apart within one test.
	int mCount = 0;
};

// ---- CubesGeneratorScript -----------------------------------------------------------------------

TEST_F(SpawnersTest, TheGeneratorWaitsForTheRunThenDropsCubesInsideItsArea)
{
	MainScript& hero = Hero(false);
	auto& gen = Spawner<CubesGeneratorScript>("CubesGeneratorScript", R"("cubePrefabs": ["test/plain_cube"])", Vec3(3.0f, 1.0f, -2.0f));
	// 8 s, longer than the first wait of 5 s, so a countdown that ran without the run would have
	// dropped a cube.
	Steps(400);
	EXPECT_TRUE(gen.CubesList().empty()) << "no run, no countdown";
	hero.isStarted = true;
	const int first = StepsUntil([&] { return !gen.CubesList().empty(); });
	EXPECT_NEAR(first, 250, 1) << "5 s of running play";

	int cubes = 1;
	while (cubes < 40)
	{
		const int gap = StepsUntil([&] { return static_cast<int>(gen.CubesList().size()) > cubes; });
		EXPECT_GE(gap, 25) << "at least 0.5 s apart";
		// 1 s is 50 steps, with one more allowed for rounding in the timer.
		EXPECT_LE(gap, 51) << "at most 1 s apart";
		cubes = static_cast<int>(gen.CubesList().size());
	}
	for (const ObjectRef& cube : gen.CubesList())
	{
		const Vec3 p = cube->transform().Position();
		// The area is centred on the spawner in x and z, but the height is cubesPosY and not the
		// spawner's own 1.
		EXPECT_LE(std::fabs(p.x - 3.0f), 24.5f);
		EXPECT_LE(std::fabs(p.z + 2.0f), 24.5f);
		EXPECT_FLOAT_EQ(p.y, 0.0f) << "cubesPosY";
	}
	hero.isGameEnded = true;
	const size_t made = gen.CubesList().size();
	// 4 s is several times the longest interval, so a generator still at work would have added
	// cubes.
	Steps(200);
	EXPECT_EQ(gen.CubesList().size(), made) << "the run has ended";
}

TEST_F(SpawnersTest, ASpotWithinACubeSizeOnBothAxesIsTaken)
{
	Hero();
	// A one-cube area: every candidate is the area's centre.
	auto& gen = Spawner<CubesGeneratorScript>("CubesGeneratorScript",
		R"("cubePrefabs": ["test/plain_cube"], "areaScale": [1, 0, 1], "cubesPosY": 0.5, "startCubeGenerationTime": 0.02)", Vec3(2.0f, 0.0f, 4.0f));
	// Called directly, so the test depends on neither the timer nor the random interval.
	gen.GenerateNewCube();
	ASSERT_EQ(gen.CubesList().size(), 1u);
	GameObject& cube = *gen.CubesList().front();
	EXPECT_EQ(cube.transform().Position(), Vec3(2.0f, 0.5f, 4.0f));

	const struct
	{
		Vec3 at;
		bool free;
	} cases[] = {
		{{2.0f, 0.0f, 4.0f}, false}, {{3.0f, 0.0f, 5.0f}, false}, // exactly one cube size away counts as taken
		{{3.01f, 0.0f, 5.0f}, true}, {{3.0f, 0.0f, 2.98f}, true}, {{1.0f, 9.0f, 4.0f}, false},
	};
	for (const auto& c : cases)
	{
		cube.transform().SetPosition(c.at);
		// The result is either the centre at the height of cubesPosY or, when no place was found,
		// a vector recognised by kNoPlaceY in y.
		const Vec3 p = gen.FindPlaceForCube();
		if (c.free)
			EXPECT_EQ(p, Vec3(2.0f, 0.5f, 4.0f)) << c.at.x << "," << c.at.z;
		else
			EXPECT_EQ(p, Vec3(0.0f, CubesGeneratorScript::kNoPlaceY, 0.0f)) << c.at.x << "," << c.at.z;
	}
}

TEST_F(SpawnersTest, AFullAreaSkipsTheCubeAndTriesAgainNextInterval)
{
	Hero();
	// Equal bounds fix the interval at 0.1 s, or 5 steps, and the start time lets the first cube
	// fall in the first step.
	auto& gen = Spawner<CubesGeneratorScript>("CubesGeneratorScript",
		R"("cubePrefabs": ["test/plain_cube"], "areaScale": [1, 0, 1], "startCubeGenerationTime": 0.02,
		"minCubeGenerationTime": 0.1, "maxCubeGenerationTime": 0.1)");
	Steps(1);
	ASSERT_EQ(gen.CubesList().size(), 1u);
	Steps(20); // two more intervals, both skipped
	EXPECT_EQ(gen.CubesList().size(), 1u);
	game.scene().Destroy(*gen.CubesList().front());
	// The destroyed cube leaves a null entry, so the size alone would not show the new one. Asking
	// for a size of 1 as well means the new cube takes over the dead entry instead of adding a
	// second.
	const int next = StepsUntil([&] { return gen.CubesList().size() == 1u && gen.CubesList().front() != nullptr; });
	EXPECT_LE(next, 6) << "the spot is free again at the next interval";
}

TEST_F(SpawnersTest, TheGeneratorTakesRoomForAFullAreaAndAFullAreaHoldsNoMore)
{
	Hero();
	// The bound is the number of whole cube sizes along each axis, multiplied: 4 / 1.2 and 2.5 /
	// 1.2 round down to 3 and 2, giving 6. An axis shorter than one cube counts as 1, so 0.5 by 9
	// with cubes of 2 gives 1 x 4.
	const struct
	{
		const char* fields;
		size_t most;
	} cases[] = {
		{R"("areaScale": [1, 0, 1], "realCubeSize": 1)", 1},
		{R"("areaScale": [4, 0, 2.5], "realCubeSize": 1.2)", 6},   // 3 x 2 squares of 1.2
		{R"("areaScale": [8, 0, 26], "realCubeSize": 1.2)", 126},  // 6 x 21
		{R"("areaScale": [0.5, 0, 9], "realCubeSize": 2)", 4},     // narrower than a cube: one along x
	};
	for (const auto& c : cases)
	{
		auto& gen = Spawner<CubesGeneratorScript>("CubesGeneratorScript", std::string(R"("cubePrefabs": ["test/plain_cube"], )") + c.fields);
		EXPECT_EQ(gen.MostCubes(), c.most) << c.fields;
		// Gives the generator a step in which to take its room before the capacities are read.
		Steps(1);
		EXPECT_GE(gen.CubesList().capacity(), c.most) << c.fields;
		// The scene's own object list needs spare room too, since the cubes are entered there as
		// well.
		EXPECT_GE(game.scene().Objects().capacity() - game.scene().Objects().size(), c.most) << c.fields;
		// Filled by many more drops than it has room for, the area holds at most its bound.
		for (int i = 0; i < 40 * static_cast<int>(c.most); ++i)
			gen.GenerateNewCube();
		// Two cubes may not be within a cube size of each other on both axes, so no packing can
		// exceed the whole squares.
		EXPECT_LE(gen.CubesList().size(), c.most) << c.fields;
		// Random places leave gaps too narrow for another cube, so only a third is asked for. The
		// division is in whole numbers: 126 asks for 42, and 1 asks for nothing.
		EXPECT_GE(gen.CubesList().size(), c.most / 3) << c.fields;
		// Clears the spawner away before the next case measures the scene's spare room; the step
		// carries out the destruction.
		game.scene().Destroy(gen.gameObject());
		Steps(1);
	}
}

// ---- InfiniteSpawnScript ------------------------------------------------------------------------

TEST_F(SpawnersTest, TheSpawnerStacksEachCubeOnTheLastOne)
{
	Hero();
	auto& spawner = Spawner<InfiniteSpawnScript>("InfiniteSpawnScript", R"("growingCubes": ["test/plain_cube"])", Vec3(1.0f, 0.5f, 2.0f));
	const int first = StepsUntil([&] { return !spawner.CubesList().empty(); });
	EXPECT_NEAR(first, 50, 1) << "startDelay 1 s";
	for (int n = 2; n <= 4; ++n)
	{
		const int gap = StepsUntil([&] { return static_cast<int>(spawner.CubesList().size()) == n; });
		EXPECT_NEAR(gap, 50, 1);
	}
	// The default gap is 2, so the heights are 0.5, 2.5, 4.5 and 6.5.
	for (size_t i = 0; i < 4; ++i)
		EXPECT_EQ(spawner.CubesList()[i]->transform().Position(), Vec3(1.0f, 0.5f + 2.0f * static_cast<float>(i), 2.0f));

	// The next place is worked out from the last cube made, so removing that one breaks the chain
	// although three others still stand.
	game.scene().Destroy(*spawner.CubesList().back());
	StepsUntil([&] { return spawner.CubesList().size() == 4u && spawner.CubesList().back() != nullptr; });
	// The oldest cube is still at this very place, so this spawner does not look for a free spot
	// as the generator does.
	EXPECT_EQ(spawner.CubesList().back()->transform().Position(), Vec3(1.0f, 0.5f, 2.0f)) << "the last cube is gone: start again";
}

TEST_F(SpawnersTest, WormModeAlwaysStartsAtTheSpawner)
{
	Hero();
	auto& spawner = Spawner<InfiniteSpawnScript>("InfiniteSpawnScript",
		R"("growingCubes": ["test/plain_cube"], "isWorm": true, "startDelay": 0.1, "cubeGenerationTime": 0.1)", Vec3(0.0f, 1.0f, 0.0f));
	StepsUntil([&] { return spawner.CubesList().size() == 5u; });
	for (const ObjectRef& cube : spawner.CubesList())
		EXPECT_EQ(cube->transform().Position(), Vec3(0.0f, 1.0f, 0.0f));
	// Worm mode never records a last cube, which leaves nothing to stack on.
	EXPECT_EQ(StateOf<ObjectRef>(spawner, "lastGeneratedCube"), nullptr);
}

TEST_F(SpawnersTest, AStackedPlaceBelowZeroFallsBackToTheSpawner)
{
	Hero();
	// From a height of 1, a gap of -3 would put the second cube at -2. That is below zero, so the
	// spawner's own height is used again.
	auto& spawner = Spawner<InfiniteSpawnScript>("InfiniteSpawnScript",
		R"("growingCubes": ["test/plain_cube"], "deltaY": -3, "startDelay": 0.1, "cubeGenerationTime": 0.1)", Vec3(0.0f, 1.0f, 0.0f));
	StepsUntil([&] { return spawner.CubesList().size() == 3u; });
	for (const ObjectRef& cube : spawner.CubesList())
		EXPECT_FLOAT_EQ(cube->transform().Position().y, 1.0f);
}

TEST_F(SpawnersTest, AtTheCubeLimitTheIntervalRestartsWithoutACube)
{
	Hero();
	auto& spawner = Spawner<InfiniteSpawnScript>("InfiniteSpawnScript",
		R"("growingCubes": ["test/plain_cube"], "maxCubes": 3, "startDelay": 0.1, "cubeGenerationTime": 0.1)");
	StepsUntil([&] { return spawner.CubesList().size() == 3u; });
	// Six intervals go by at the limit without a further cube.
	Steps(30);
	EXPECT_EQ(spawner.CubesList().size(), 3u);
	// A timer left at zero would mean that the spawner was waiting for room instead of counting a
	// new interval.
	EXPECT_GT(StateOf<float>(spawner, "cubeGenerationTimer"), 0.0f) << "the interval restarted";
	game.scene().Destroy(*spawner.CubesList().front());
	const int refill = StepsUntil([&] {
		// Living cubes are counted, because a destroyed one can remain in the list as a null entry
		// and the size would then still be 3.
		int live = 0;
		for (const ObjectRef& c : spawner.CubesList())
			live += c != nullptr;
		return live == 3;
	});
	// One interval of 5 steps, and one for rounding: a death makes room under the limit.
	EXPECT_LE(refill, 6);
}

TEST_F(SpawnersTest, SpawnedCubesGoWithTheirSpawner)
{
	Hero();
	auto& spawner = Spawner<InfiniteSpawnScript>("InfiniteSpawnScript",
		R"("growingCubes": ["test/plain_cube"], "startDelay": 0.02, "cubeGenerationTime": 0.02)");
	// Both times equal one step, so three steps give three cubes.
	Steps(3);
	// A copy, because the spawner's own list goes when the spawner is destroyed.
	const std::vector<ObjectRef> cubes = spawner.CubesList();
	ASSERT_EQ(cubes.size(), 3u);
	game.scene().Destroy(spawner.gameObject());
	Steps(1);
	for (const ObjectRef& cube : cubes)
		EXPECT_EQ(cube, nullptr);
}

// ---- GrowingScript ------------------------------------------------------------------------------

TEST_F(SpawnersTest, ABrokenSpotRegrowsAfterTheFullTimeOfRunningPlay)
{
	MainScript& hero = Hero(false);
	// The two children only mark places; allGrowingPositions refers to them by name, and its order
	// is the order of the cubes and timers.
	auto& growing = Spawner<GrowingScript>("GrowingScript",
		R"("growingCubes": ["test/block"], "fullRegrowTime": 1, "allGrowingPositions": ["A", "B"])", Vec3(0.0f),
		R"({"name": "A", "position": [-2, 0, 5]}, {"name": "B", "position": [2, 0, 5]})");
	// No step has run yet: the first cubes are there as soon as the spawner is.
	ASSERT_EQ(growing.GrowedCubes().size(), 2u);
	EXPECT_EQ(growing.GrowedCubes()[1]->transform().Position(), Vec3(2.0f, 0.0f, 5.0f));
	const ObjectRef firstB = growing.GrowedCubes()[1];

	firstB->GetComponent<ObjectScript>()->SetDestroy(0.0f); // removed at the end of this frame
	// Twice the regrow time, so a timer that ran without the run would have filled the spot.
	Steps(100);
	EXPECT_EQ(growing.GrowedCubes()[1], nullptr) << "no run: the timer stands still";
	// The timer holds the time still to go, so the full 1 s shows that nothing has been counted
	// off.
	EXPECT_FLOAT_EQ(growing.GrowedTimers()[1], 1.0f);
	hero.isStarted = true;
	const int regrown = StepsUntil([&] { return growing.GrowedCubes()[1] != nullptr; });
	EXPECT_NEAR(regrown, 50, 1);
	EXPECT_FLOAT_EQ(growing.GrowedTimers()[0], 1.0f) << "a spot whose cube is alive never counts down";
	EXPECT_EQ(growing.GrowedCubes()[1]->transform().Position(), Vec3(2.0f, 0.0f, 5.0f));
}

TEST_F(SpawnersTest, ABlockThatIsNoLongerAliveCountsAsBroken)
{
	Hero();
	auto& growing = Spawner<GrowingScript>("GrowingScript",
		R"("growingCubes": ["test/block"], "fullRegrowTime": 0.2, "allGrowingPositions": ["A"])", Vec3(0.0f), R"({"name": "A"})");
	const ObjectRef first = growing.GrowedCubes()[0];
	first->GetComponent<ObjectScript>()->isAlive = false; // still in the scene
	// Compared with the old cube and not with null, because the dead block is still in the scene
	// and its entry never becomes empty.
	const int regrown = StepsUntil([&] { return growing.GrowedCubes()[0] != first; });
	EXPECT_NEAR(regrown, 10, 1);
	EXPECT_NE(first, nullptr) << "the old cube is left alone";
}

TEST_F(SpawnersTest, SpawnerTemplatesNeedCubes)
{
	const struct
	{
		const char* text;
		const char* needle;
	} cases[] = {
		{R"({"root": {"components": [{"type": "CubesGeneratorScript"}]}})", "cubePrefabs"},
		{R"({"root": {"components": [{"type": "InfiniteSpawnScript"}]}})", "growingCubes"},
		{R"({"root": {"components": [{"type": "GrowingScript", "growingCubes": ["test/plain_cube"]}]}})", "no ObjectScript"},
		{R"({"root": {"components": [{"type": "GeneratedCubeScript", "scaleCreatingX": []}]}})", "scalingObject"},
		{R"({"root": {"components": [{"type": "GeneratedCubeScript", "scalingObject": "."}]}})", "scaleCreatingX"},
	};
	int i = 0;
	for (const auto& c : cases)
	{
		LoadErrors errors;
		EXPECT_EQ(game.library->LoadFromText("test/bad" + std::to_string(i++), c.text, errors), nullptr) << c.text;
		EXPECT_NE(errors.ToString().find(c.needle), std::string::npos) << errors.ToString();
	}
}

// ---- GeneratedCubeScript ------------------------------------------------------------------------

TEST_F(SpawnersTest, ThePopInWaitsDropsToZeroThenFollowsItsCurves)
{
	// The visual's scale of 0.7 differs from the curves' values at the start and end, so an
	// untouched pose can be told from an animated one. Z's curve outlasts X's on purpose, to show
	// which one sets the length.
	const Template* t = game.LoadText("test/popping", R"({"root": {"name": "Cube",
		"components": [{"type": "GeneratedCubeScript", "scalingObject": "Visual",
			"scaleCreatingX": [[0, 0], [0.1, 1]], "scaleCreatingY": [[0, 0], [0.1, 2]], "scaleCreatingZ": [[0, 0], [0.5, 3]]}],
		"children": [{"name": "Visual", "position": [0, 0.5, 0], "scale": 0.7}]}})");
	ASSERT_NE(t, nullptr);
	GameObject& cube = game.Spawn(*t, Vec3(1.0f, 2.0f, 3.0f));
	GeneratedCubeScript& pop = *cube.GetComponent<GeneratedCubeScript>();
	Transform& visual = cube.FindByPath("Visual")->transform();

	Steps(2); // waiting: 0.04 s
	EXPECT_FLOAT_EQ(visual.LocalScale().x, 0.7f);
	EXPECT_FALSE(pop.IsCreatingAnimation());
	// Three steps make 0.06 s, the first total past the wait. The scale drops to zero in this
	// step, and the curves are followed from the next.
	Steps(1); // the 0.05 s run out in this step
	EXPECT_EQ(visual.LocalScale(), Vec3(0.0f));
	EXPECT_TRUE(pop.IsCreatingAnimation());
	// The visual's place in the world: its own 0.5 on top of the cube's height of 2.
	EXPECT_EQ(StateOf<Vec3>(pop, "baseCreatingPosition"), Vec3(1.0f, 2.5f, 3.0f));
	Steps(1); // popping in: t = 0.02
	EXPECT_NEAR(visual.LocalScale().x, Curve({{0, 0}, {0.1f, 1}}).Evaluate(0.02f), 1e-5f);
	const int done = StepsUntil([&] { return !pop.IsCreatingAnimation(); });
	// One step of the 0.1 s curve has been taken, and the other four bring the timer to 0.1.
	EXPECT_NEAR(done, 4, 1) << "the length is that of scaleCreatingX";
	// The timer stops at the curve's length, so the last pose is read exactly at the end of X and
	// Y.
	EXPECT_FLOAT_EQ(pop.CreatingTimer(), 0.1f);
	EXPECT_FLOAT_EQ(visual.LocalScale().x, 1.0f);
	EXPECT_FLOAT_EQ(visual.LocalScale().y, 2.0f);
	EXPECT_NEAR(visual.LocalScale().z, Curve({{0, 0}, {0.5f, 3}}).Evaluate(0.1f), 1e-5f) << "cut off at X's length";
	EXPECT_EQ(visual.Position(), Vec3(1.0f, 2.5f, 3.0f)) << "no position curve is applied";
	// A pop-in that began again, or went on along Z's longer curve, would change the scale during
	// these steps.
	Steps(5);
	EXPECT_FLOAT_EQ(visual.LocalScale().x, 1.0f) << "done: the pose stays";
}

} // namespace
} // namespace lineup
