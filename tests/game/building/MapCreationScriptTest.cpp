// The cell map: column centres, weighted colours, banned colours, cluster and hole growth (checked
// against a plain-list model of the creation pass, and over cubes freed elsewhere), the removal
// ripple, and cells and positions.
#include "engine/core/Random.h"
#include "game/building/CellMapScene.h"
#include "game/support/StateOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lineup {
namespace {

/// The creation pass as written: plain lists, membership and cube look-ups by linear scans. It draws
/// from its own generator in the order the component does, the cube's palette draw included.
struct PlainCreation
{
	int w, h;
	std::vector<int> chances, same;
	int hole;
	Random rnd;
	std::vector<int> map, closed;
	std::vector<int> cubes; // uniqueIDs, in list order

	static constexpr int v = 100000;
	// Cells are packed as x * v + y but stored column by column, so (2, 3) in a field of height 15
	// is entry 2 * 15 + 3 = 33. The cell must lie inside the field.
	int& M(int c) { return map[static_cast<size_t>(c / v * h + c % v)]; }
	int& C(int c) { return closed[static_cast<size_t>(c / v * h + c % v)]; }
	bool Inside(int x, int y) const { return x >= 0 && x < w && y >= 0 && y < h; }
	static bool In(const std::vector<int>& l, int c) { return std::find(l.begin(), l.end(), c) != l.end(); }
	// Gives the list index of a cell's cube, or -1 once the cube has been removed. The index is
	// valid only until the next erase.
	int Find(int cell) const
	{
		for (size_t i = cubes.size(); i-- > 0;)
			if (cubes[i] == cell)
				return static_cast<int>(i);
		return -1;
	}
	// The result is dropped, but the draw moves the generator on; without it each later draw would
	// differ from the component's.
	void NewCube() { rnd.Range(0, 1); } // the block draws its palette entry
	// Grows a group from one cell in waves over its four direct neighbours and returns the members
	// in order of joining, the first cell included. Nothing is recolored or closed until the
	// growth is over, so join sees the same map throughout. A refused cell is not remembered:
	// another neighbour can ask for it again, which costs another draw.
	template <class Join>
	std::vector<int> Grow(int ind, Join join)
	{
		std::vector<int> members{ind}, wave{ind};
		for (;;)
		{
			std::vector<int> next;
			for (int cell : wave)
				for (int i = -1; i <= 1; ++i)
					for (int j = -1; j <= 1; ++j)
					{
						if (std::abs(i) + std::abs(j) != 1)
							continue;
						const int nx = cell / v + i, ny = cell % v + j, n = nx * v + ny;
						// Tested before join, because join draws a random number; asking for a
						// cell that is already a member would shift the sequence.
						if (!Inside(nx, ny) || In(members, n) || In(next, n))
							continue;
						if (join(n))
							next.push_back(n);
					}
			if (next.empty())
				return members;
			wave = next;
			members.insert(members.end(), next.begin(), next.end());
		}
	}
	// Makes three passes: a colour and a cube for each cell, then clusters, then holes. The order
	// of the draws is part of the result, so swapping passes, loops or conditions breaks the match
	// with the component.
	void Run()
	{
		map.assign(static_cast<size_t>(w * h), -1);
		closed.assign(static_cast<size_t>(w * h), 0);
		int maxChance = 0;
		for (int c : chances)
			maxChance += c;
		for (int x = 0; x < w; ++x)
			for (int y = 0; y < h; ++y)
			{
				// If all weights are 0, the cell gets colour 0 and no colour draw is made.
				int colour = 0;
				if (maxChance > 0)
				{
					const int r = rnd.Range(0, maxChance);
					// Takes the first colour whose running sum exceeds r. With weights 3, 1, 2 the
					// values 0 to 2 give colour 0, 3 gives colour 1, and 4 and 5 give colour 2. A
					// weight of 0 does not raise the sum, so that colour is never chosen.
					for (int sum = 0; colour < static_cast<int>(chances.size()); ++colour)
						if ((sum += chances[static_cast<size_t>(colour)]) > r)
							break;
				}
				M(x * v + y) = colour;
				NewCube();
				cubes.push_back(x * v + y);
			}
		// The closed test comes first, so a cell already in a cluster makes no draw. Cells left
		// out of a cluster stay open and can start or join a later one.
		for (int x = 0; x < w; ++x)
			for (int y = 0; y < h; ++y)
				if (!C(x * v + y) && rnd.Range(0, 100) < same[static_cast<size_t>(M(x * v + y))])
				{
					const int c = M(x * v + y);
					// A neighbour joins by the chance of its own colour, not that of the cluster's
					// first cell. The whole growth is finished before the loop body draws for the
					// new cubes.
					for (int m : Grow(x * v + y, [&](int n) { return !C(n) && rnd.Range(0, 100) < same[static_cast<size_t>(M(n))]; }))
						if (const int i = Find(m); i >= 0)
						{
							NewCube();
							// A rebuilt cube leaves its place and goes to the end, so the list
							// order records the order of rebuilding.
							cubes.erase(cubes.begin() + i);
							cubes.push_back(m);
							M(m) = c;
							C(m) = 1;
						}
				}
		// Cells closed by a cluster must be open again, or no hole could start in a cluster or
		// spread into it.
		std::fill(closed.begin(), closed.end(), 0);
		for (int x = 0; x < w; ++x)
			for (int y = 0; y < h; ++y)
				if (!C(x * v + y) && rnd.Range(0, 100) < hole)
					for (int m : Grow(x * v + y, [&](int n) { return M(n) != -1 && !C(n) && rnd.Range(0, 100) < hole; }))
						if (const int i = Find(m); i >= 0)
						{
							M(m) = -1;
							C(m) = 1;
							// A hole only removes: no cube is made, so there is no palette draw
							// here.
							cubes.erase(cubes.begin() + i);
						}
	}
};

class MapCreationTest : public CellMapScene
{
protected:
	static std::string List(const std::vector<int>& values)
	{
		std::string s = "[";
		for (size_t i = 0; i < values.size(); ++i)
			s += (i == 0 ? "" : ", ") + std::to_string(values[i]);
		return s + "]";
	}
	// Builds a map whose colour k uses the template Cube k, with one template per weight. The
	// extra text is appended to the fields as it is, so it must begin with a comma.
	MapCreationScript& Field(int w, int h, const std::vector<int>& chances, const std::vector<int>& same, int hole, const std::string& extra = "")
	{
		std::string prefabs;
		for (size_t k = 0; k < chances.size(); ++k)
			prefabs += (k == 0 ? "" : ", ") + Cube(static_cast<int>(k));
		return Map("\"mapWidth\": " + std::to_string(w) + ", \"mapHeight\": " + std::to_string(h) + ", \"cubeChances\": " + List(chances) +
			", \"sameColorChance\": " + List(same) + ", \"chanceOfHole\": " + std::to_string(hole) + ", \"cubePrefabs\": [" + prefabs + "]" + extra);
	}
};

struct CreationCase
{
	const char* name;
	int w, h;
	std::vector<int> chances, same;
	int hole;
};
// Names the case in test names (its bytes would otherwise print, padding included).
void PrintTo(const CreationCase& c, std::ostream* os) { *os << c.name; }

class CreationPassTest : public MapCreationTest, public testing::WithParamInterface<CreationCase>
{
};

TEST_P(CreationPassTest, MatchesThePlainListPass)
{
	const CreationCase c = GetParam();
	// The map is created while Field runs, so the seed must be set before it. The model starts its
	// own generator from the same seed.
	game.world->random().Seed(7);
	MapCreationScript& m = Field(c.w, c.h, c.chances, c.same, c.hole);
	PlainCreation plain{c.w, c.h, c.chances, c.same, c.hole, Random(7), {}, {}, {}};
	plain.Run();

	// Mismatches are counted instead of checked one by one, so a shifted draw sequence gives one
	// failure and not one per cell.
	int mismatches = 0;
	for (int x = 0; x < c.w; ++x)
		for (int y = 0; y < c.h; ++y)
			mismatches += m.ColorAt(x, y) != plain.M(x * v + y);
	EXPECT_EQ(mismatches, 0);
	std::vector<int> ids;
	for (const ObjectRef& cube : m.CubeObjects())
	{
		ids.push_back(UniqueIdOf(cube));
		const int colour = m.ColorAt(ids.back() / v, ids.back() % v);
		// The template's name tells the colour, so this fails if a cell was recolored by a cluster
		// but kept its old cube.
		EXPECT_EQ(cube->Name(), "Cube" + std::to_string(colour)) << "cell " << ids.back();
		EXPECT_NEAR(cube->transform().Position().x, m.TransformCellToPosition(ids.back()).x, 1e-5f);
	}
	// Compares the order too: cubes rebuilt by clusters must stand at the end, in the order they
	// joined.
	EXPECT_EQ(ids, plain.cubes);
	for (int x = 0; x < c.w; ++x)
		for (int y = 0; y < c.h; ++y)
			EXPECT_EQ(m.IsClosed(x, y), plain.C(x * v + y) != 0);
}

// The chances of 100 and 0 let each neighbour of colour 0 join and none of colour 1. The hole
// chance of 100 starts at (0, 0) and takes the whole field, since all cells are connected and
// filled. The weights 0, 4, 0, 1 must never give colour 0 or 2.
INSTANTIATE_TEST_SUITE_P(Fields, CreationPassTest,
	testing::Values(CreationCase{"ClustersAndHoles", 12, 15, {3, 1, 2}, {40, 60, 30}, 25},
		CreationCase{"ColourZeroFloodsItsRegions", 21, 9, {1, 1}, {100, 0}, 0},
		CreationCase{"TheFirstHoleTakesEverything", 20, 6, {2, 5}, {0, 0}, 100},
		CreationCase{"ZeroWeightsInBetween", 7, 30, {0, 4, 0, 1}, {10, 50, 10, 90}, 10}),
	[](const testing::TestParamInfo<CreationCase>& info) { return std::string(info.param.name); });

TEST_F(MapCreationTest, ChancesAtTheirBounds)
{
	// No clusters, no holes: every cube in creation order, column by column.
	MapCreationScript& plain = Field(4, 5, {1}, {0}, 0);
	ASSERT_EQ(plain.CubeObjects().size(), 20u);
	for (int i = 0; i < 20; ++i)
		EXPECT_EQ(UniqueIdOf(plain.CubeObjects()[static_cast<size_t>(i)]), Cell(i / 5, i % 5));

	// A cluster chance of 100 takes every open neighbour: the first cluster rebuilds the whole
	// field, and its cubes move to the end in wave order: (0, 0), (0, 1), (1, 0), (0, 2), (1, 1), ...
	MapCreationScript& flood = Field(4, 5, {1}, {100}, 0);
	// Rebuilding replaces cubes one for one, so the count stays 20 = 4 * 5.
	ASSERT_EQ(flood.CubeObjects().size(), 20u);
	// Neighbours are asked left, before, after, right. (0, 0) brings (0, 1) and (1, 0); then (0,
	// 1) brings (0, 2) and (1, 1), and (1, 0) adds only (2, 0), because (1, 1) has already joined.
	const int waves[] = {Cell(0, 0), Cell(0, 1), Cell(1, 0), Cell(0, 2), Cell(1, 1), Cell(2, 0)};
	for (size_t i = 0; i < std::size(waves); ++i)
		EXPECT_EQ(UniqueIdOf(flood.CubeObjects()[i]), waves[i]);
	// The replaced cubes are destroyed, so the list must hold only their replacements.
	for (const ObjectRef& cube : flood.CubeObjects())
		EXPECT_FALSE(cube->IsDestroyed());

	// A hole chance of 100: the first hole spreads over every connected cube.
	MapCreationScript& holes = Field(4, 5, {1}, {0}, 100);
	EXPECT_TRUE(holes.CubeObjects().empty());
	for (int x = 0; x < 4; ++x)
		for (int y = 0; y < 5; ++y)
			EXPECT_EQ(holes.ColorAt(x, y), -1);
}

TEST_F(MapCreationTest, ColumnsAreCentredOnTheOrigin)
{
	const struct
	{
		int width;
		// The first centre is -(width - 1) * cellSize / 2: for 4 columns of size 2 that is -3, and
		// the last is 3.
		float cellSize, first, last;
	} cases[] = {{20, 1.0f, -9.5f, 9.5f}, {21, 1.0f, -10.0f, 10.0f}, {4, 2.0f, -3.0f, 3.0f}, {1, 1.0f, 0.0f, 0.0f}};
	for (const auto& c : cases)
	{
		MapCreationScript& m = Field(c.width, 2, {1}, {0}, 0, ", \"cellSize\": " + std::to_string(c.cellSize));
		EXPECT_FLOAT_EQ(m.LeftBorder(), c.first) << c.width;
		EXPECT_FLOAT_EQ(m.TransformCellToPosition(Cell(c.width - 1, 0)).x, c.last) << c.width;
		ASSERT_EQ(m.CubeObjects().size(), static_cast<size_t>(c.width * 2));
		// With no clusters or holes the list keeps its creation order, so the last cube is the one
		// in the last column and row 1.
		const Vec3 p = m.CubeObjects().back()->transform().Position();
		EXPECT_FLOAT_EQ(p.x, c.last);
		EXPECT_FLOAT_EQ(p.z, 10.0f + c.cellSize); // row 1 of mapDeltaZ 10
	}
}

TEST_F(MapCreationTest, ColoursAreDrawnByWeight)
{
	const struct
	{
		std::vector<int> chances;
		// A count of -1 stands for a colour that must merely appear often. Weights 3 and 1 over
		// 200 cells give about 150 and 50, both well above the limit of 20; the other counts are
		// exact.
		std::vector<int> expectedCounts;
	} cases[] = {{{0, 0, 0}, {200, 0, 0}}, {{0, 5, 0}, {0, 200, 0}}, {{0, 3, 0, 1}, {0, -1, 0, -1}}};
	for (const auto& c : cases)
	{
		// Cluster and hole chances are 0, so no later pass changes the colours that were drawn.
		MapCreationScript& m = Field(10, 20, c.chances, std::vector<int>(c.chances.size(), 0), 0);
		std::vector<int> counts(c.chances.size(), 0);
		for (int x = 0; x < 10; ++x)
			for (int y = 0; y < 20; ++y)
				++counts[static_cast<size_t>(m.ColorAt(x, y))];
		for (size_t k = 0; k < counts.size(); ++k)
		{
			if (c.expectedCounts[k] >= 0)
				EXPECT_EQ(counts[k], c.expectedCounts[k]) << "colour " << k;
			else
				EXPECT_GT(counts[k], 20) << "colour " << k << " has weight";
		}
	}
}

TEST_F(MapCreationTest, OnlyWallColoursAreBanned)
{
	MapCreationScript& m = Map("\"mapWidth\": 6, \"mapHeight\": 6, \"chanceOfHole\": 0, \"cubeChances\": [1, 1, 1], "
		"\"sameColorChance\": [0, 0, 0], \"cubePrefabs\": [" + Cube(0) + ", " + Cube(1, true) + ", " + Cube(2) + "]");
	EXPECT_EQ(m.BannedColors(), std::vector<int>{1});
	EXPECT_TRUE(m.ColorIsBanned(1));
	EXPECT_FALSE(m.ColorIsBanned(0));
	EXPECT_FALSE(m.ColorIsBanned(-1));
	m.AddColorToBanned(1);
	// The empty cell's value must not enter the list; the path search asks the same list about
	// empty cells and would treat open ground as wall.
	m.AddColorToBanned(-1);
	EXPECT_EQ(m.BannedColors(), std::vector<int>{1});
}

TEST_F(MapCreationTest, WithoutGenerationTheFieldStaysEmpty)
{
	// Both chances are 100, so any cluster or hole pass that still ran would have its full effect.
	MapCreationScript& m = Field(5, 5, {1}, {100}, 100, ", \"generateMap\": false");
	EXPECT_TRUE(m.CubeObjects().empty());
	// The strides sample cells far beyond the 5 by 5 field, so the whole grid must start out empty
	// and not just the part in use.
	for (int x = 0; x < MapCreationScript::kMaxWidth; x += 33)
		for (int y = 0; y < MapCreationScript::kMaxHeight; y += 333)
			EXPECT_EQ(m.ColorAt(x, y), -1);
	EXPECT_FLOAT_EQ(m.LeftBorder(), -2.0f);
}

TEST_F(MapCreationTest, TheCubesGoWithTheMap)
{
	MapCreationScript& m = Field(3, 4, {1}, {0}, 0);
	// A copy, because the map's own list goes away with the map. The cubes are not its children,
	// so destroying the map's object does not take them along through the hierarchy.
	const std::vector<ObjectRef> cubes = m.CubeObjects();
	ASSERT_EQ(cubes.size(), 12u);
	EXPECT_EQ(cubes.front()->Parent(), nullptr) << "cubes stand at the scene root";
	game.scene().Destroy(m.gameObject());
	game.Frame();
	for (const ObjectRef& cube : cubes)
		EXPECT_EQ(cube, nullptr);
}

// Cubes destroyed by something else and freed while the map still lists them: a later cluster or
// hole over their cells passes them by (and asks nothing of their freed memory on the way, which the
// sanitizer build checks), and rebuilds or removes the others.
TEST_F(MapCreationTest, ClustersAndHolesAfterPlayPassOverCubesFreedElsewhere)
{
	// Cubes with a child, so the cubes' trees are more than their roots.
	game.LoadText("test/nested", R"({"root": {"name": "Cube0", "tag": "Obstacles", "components": [
		{"type": "ObjectScript", "cubeColors": [[0.5, 0.5, 0.5]], "isFollowingPlayer": false}, {"type": "MeshRenderer"}],
		"children": [{"name": "Body", "components": [{"type": "MeshRenderer"}]}]}})");
	const int w = 5, h = 9;
	// The cells lie next to the start, inside the field and at its far corner, so growth meets
	// freed cubes early, in the middle and at the end. (0, 0) itself keeps its cube.
	const std::set<int> freed = {Cell(0, 1), Cell(1, 1), Cell(1, 2), Cell(1, 3), Cell(2, 0), Cell(3, 7), Cell(4, 8)};
	for (const bool rebuild : {true, false})
	{
		SCOPED_TRACE(rebuild ? "cluster" : "hole");
		MapCreationScript& m = Map("\"mapWidth\": " + std::to_string(w) + ", \"mapHeight\": " + std::to_string(h) +
			R"(, "cubeChances": [1], "sameColorChance": [0], "chanceOfHole": 0, "cubePrefabs": ["test/nested"])");
		ASSERT_EQ(m.CubeObjects().size(), static_cast<size_t>(w * h));
		std::vector<ObjectRef> stale;
		for (const ObjectRef& cube : m.CubeObjects())
			if (freed.count(UniqueIdOf(cube)) != 0)
			{
				stale.push_back(cube);
				game.scene().Destroy(*cube);
			}
		// The frame actually frees the cubes; until then the references are not null and the case
		// under test does not arise.
		game.Frame();
		for (const ObjectRef& cube : stale)
			ASSERT_EQ(cube, nullptr) << "freed at the frame's end";

		// Every cell joins, in the waves of the growth from (0, 0).
		std::vector<int> waves{Cell(0, 0)}, wave{Cell(0, 0)};
		std::set<int> seen{Cell(0, 0)};
		while (!wave.empty())
		{
			std::vector<int> next;
			// The directions must come in the order the component asks its neighbours, since the
			// rebuilt cubes are compared in this order.
			for (int c : wave)
				for (const auto [dx, dy] : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{0, 1}, std::pair{1, 0}})
				{
					const int x = c / v + dx, y = c % v + dy;
					// The insert both tests and marks the cell, so a cell reached from two
					// neighbours enters the wave once.
					if (x >= 0 && x < w && y >= 0 && y < h && seen.insert(Cell(x, y)).second)
						next.push_back(Cell(x, y));
				}
			waves.insert(waves.end(), next.begin(), next.end());
			wave = next;
		}
		const std::vector<ObjectRef> before = m.CubeObjects();
		if (rebuild)
		{
			m.sameColorChance = {100};
			m.ModifyIndex(Cell(0, 0));
		}
		else
		{
			m.chanceOfHole = 100;
			m.DestroyIndex(Cell(0, 0));
		}

		// The freed cubes' entries stay where they were; the rest follow in wave order when rebuilt.
		std::vector<int> expected(stale.size(), -1);
		if (rebuild)
			for (int c : waves)
				if (freed.count(c) == 0)
					expected.push_back(c);
		std::vector<int> ids;
		for (const ObjectRef& cube : m.CubeObjects())
		{
			ids.push_back(UniqueIdOf(cube));
			if (cube != nullptr)
				EXPECT_FALSE(cube->IsDestroyed()) << "cell " << ids.back();
		}
		EXPECT_EQ(ids, expected);
		for (int c : waves)
		{
			const bool kept = freed.count(c) != 0;
			// Only cells whose cube was really replaced or removed are closed. A freed cell stays
			// open and keeps colour 0, even when a hole has passed over it.
			EXPECT_EQ(m.IsClosed(c / v, c % v), !kept) << "cell " << c;
			EXPECT_EQ(m.ColorAt(c / v, c % v), kept || rebuild ? 0 : -1) << "cell " << c;
		}
		// No frame has passed since the call, so the old cubes are marked as destroyed but can
		// still be read. Those freed earlier are null and skipped.
		for (const ObjectRef& cube : before)
			if (cube != nullptr)
				EXPECT_TRUE(cube->IsDestroyed()) << "replaced or removed: cell " << UniqueIdOf(cube);
		// Removes this round's map and cubes, so the next round starts without them.
		game.scene().Destroy(m.gameObject());
		game.Frame();
	}
}

// ---- RemoveIndex --------------------------------------------------------------------------------

struct RippleCase
{
	const char* name;
	int w, h;
	int startX, startY;
	bool single;
};
// Names the case in test names (its bytes would otherwise print, padding included).
void PrintTo(const RippleCase& c, std::ostream* os) { *os << c.name; }

class RemoveIndexTest : public MapCreationTest, public testing::WithParamInterface<RippleCase>
{
};

TEST_P(RemoveIndexTest, BreaksInARippleFromTheGivenCube)
{
	const RippleCase c = GetParam();
	MapCreationScript& m = Field(c.w, c.h, {1}, {0}, 0, std::string(", \"cubeDestructionDelay\": 0.1, \"singleCubeDestruction\": ") + (c.single ? "true" : "false"));
	// Copied before the call, because removed cubes leave the map's list at once while their
	// objects are still there to be read.
	const std::vector<ObjectRef> before = m.CubeObjects();
	const int taken = m.RemoveIndex(Cell(c.startX, c.startY));
	EXPECT_EQ(taken, c.single ? 1 : c.w * c.h);
	EXPECT_EQ(m.CubeObjects().size(), before.size() - static_cast<size_t>(taken));
	for (const ObjectRef& cube : before)
	{
		ObjectScript& b = *cube->GetComponent<ObjectScript>();
		const int x = b.uniqueID / v, y = b.uniqueID % v;
		// The field is full and of one colour, so the ripple meets nothing to go around and
		// arrives after as many steps as the column and row distances add up to. From (2, 3), the
		// cube at (0, 0) is 5 steps away and waits 0.5.
		const int distance = std::abs(x - c.startX) + std::abs(y - c.startY);
		if (c.single && distance > 0)
		{
			EXPECT_TRUE(b.isAlive);
			EXPECT_EQ(m.ColorAt(x, y), 0);
			continue;
		}
		EXPECT_FALSE(b.isAlive);
		EXPECT_EQ(m.ColorAt(x, y), -1);
		if (distance == 0)
			EXPECT_TRUE(b.IsDestroyingAnimation()) << "the given cube breaks at once";
		else
			EXPECT_FLOAT_EQ(StateOf<float>(b, "destroyTimer"), 0.1f * static_cast<float>(distance)) << x << "," << y;
	}
	// The survivors keep their order.
	std::vector<ObjectRef> alive;
	for (const ObjectRef& cube : before)
		if (cube->GetComponent<ObjectScript>()->isAlive)
			alive.push_back(cube);
	EXPECT_EQ(m.CubeObjects(), alive);
	// The call has already set the cell to -1, so a second call takes nothing, although the cube
	// may still be breaking.
	EXPECT_EQ(m.RemoveIndex(Cell(c.startX, c.startY)), 0) << "the cell is empty now";
}

// In the run of five the wait grows from cube to cube, up to 0.4 at the far end.
INSTANTIATE_TEST_SUITE_P(Runs, RemoveIndexTest,
	testing::Values(RippleCase{"EndOfARunOfFive", 1, 5, 0, 0, false}, RippleCase{"MiddleOfAField", 4, 6, 2, 3, false},
		RippleCase{"OneCubeOnly", 4, 6, 2, 3, true}),
	[](const testing::TestParamInfo<RippleCase>& info) { return std::string(info.param.name); });

TEST_F(MapCreationTest, RemoveIndexTakesOnlyTheConnectedCubesOfItsColour)
{
	// One colour everywhere; a middle column given another colour by hand splits the field in two.
	MapCreationScript& m = Field(3, 4, {1}, {0}, 0, ", \"singleCubeDestruction\": false");
	// Only the map's colours change; the cubes in that column stay as they are. The removal must
	// therefore follow the map when it looks for connected cells.
	for (int y = 0; y < 4; ++y)
		m.SetCellColor(1, y, 5);
	EXPECT_EQ(m.RemoveIndex(Cell(0, 2)), 4);
	for (int y = 0; y < 4; ++y)
	{
		EXPECT_EQ(m.ColorAt(0, y), -1);
		// The right column has the same colour, but no way of that colour leads to it.
		EXPECT_EQ(m.ColorAt(2, y), 0);
	}
	// Columns -1 and 3 lie just outside the field, and both calls must take nothing.
	EXPECT_EQ(m.RemoveIndex(Cell(-1, 0)), 0);
	EXPECT_EQ(m.RemoveIndex(Cell(3, 0)), 0);
}

// ---- cells and positions ------------------------------------------------------------------------

TEST_F(MapCreationTest, PositionsMapToTheCellAtOrBeforeThem)
{
	// 20 columns of size 1 (centres -9.5 .. 9.5), rows from z = 10.
	MapCreationScript& m = Field(20, 30, {1}, {0}, 0, ", \"generateMap\": false");
	const struct
	{
		Vec3 pos;
		int x, y;
	} cases[] = {
		{{-9.5f, 0.0f, 10.0f}, 0, 0},     // a centre
		{{0.1f, 5.0f, 12.6f}, 9, 2},      // height ignored; 0.4 before centre (10, 3) -> (9, 2)
		{{0.5f, 0.0f, 13.0f}, 10, 3},
		{{-100.0f, 0.0f, -100.0f}, 0, 0}, // far outside: the nearest edge cell
		{{100.0f, 0.0f, 1000.0f}, 19, 29},
		{{-9.6f, 0.0f, 9.9f}, 0, 0},      // just before the first centres
	};
	for (const auto& c : cases)
	{
		const int cell = m.GetCurrentCell(c.pos);
		EXPECT_EQ(cell, Cell(c.x, c.y)) << c.pos.x << "," << c.pos.z;
		// The look-up also leaves the cell's column and row on the map, after clamping: the far
		// corner reads 19 and 29.
		EXPECT_EQ(m.CX(), c.x);
		EXPECT_EQ(m.CY(), c.y);
	}
	// The ranges stay between the first and last centres, so clamping plays no part and the centre
	// found must be less than one cell before the position.
	for (float x = -9.4f; x < 9.5f; x += 0.73f)
		for (float z = 10.1f; z < 38.9f; z += 1.37f)
		{
			const Vec3 centre = m.TransformCellToPosition(m.GetCurrentCell(Vec3(x, 0.0f, z)));
			EXPECT_LE(centre.x, x);
			EXPECT_GT(centre.x, x - 1.0f);
			EXPECT_LE(centre.z, z);
			EXPECT_GT(centre.z, z - 1.0f);
			EXPECT_EQ(centre.y, 0.0f);
		}
}

// ---- content checks -----------------------------------------------------------------------------

TEST_F(MapCreationTest, FieldsOutsideTheGridsOrColoursWithoutEntriesAreContentErrors)
{
	const std::string ok = Cube(0);
	const struct
	{
		std::string fields;
		const char* needle;
	} cases[] = {
		{"\"mapWidth\": 101, \"cubeChances\": [1], \"sameColorChance\": [0], \"cubePrefabs\": [" + ok + "]", "mapWidth"},
		{"\"mapHeight\": 1001, \"cubeChances\": [1], \"sameColorChance\": [0], \"cubePrefabs\": [" + ok + "]", "mapHeight"},
		{"\"mapWidth\": 0, \"cubeChances\": [1], \"sameColorChance\": [0], \"cubePrefabs\": [" + ok + "]", "mapWidth"},
		{"\"cubeChances\": [1, 2], \"sameColorChance\": [0, 0], \"cubePrefabs\": [" + ok + "]", "colour 1 can be drawn but has no cube template"},
		{"\"cubeChances\": [1, 2], \"sameColorChance\": [0], \"cubePrefabs\": [" + ok + ", " + ok + "]", "colour 1 can be drawn but has no cluster chance"},
		{"\"cubeChances\": [], \"sameColorChance\": [], \"cubePrefabs\": []", "colour 0"},
		{"\"cubeChances\": [1, -1], \"sameColorChance\": [0, 0], \"cubePrefabs\": [" + ok + ", " + ok + "]", "negative"},
		{"\"cubeChances\": [1], \"sameColorChance\": [0], \"cubePrefabs\": [\"test/plain\"]", "no ObjectScript"},
	};
	// Loaded before the loop, so the last case finds its template and fails for the missing
	// component, not for the missing prefab.
	game.LoadText("test/plain", R"({"root": {"name": "Plain"}})");
	int i = 0;
	for (const auto& c : cases)
	{
		LoadErrors errors;
		const std::string text = R"({"root": {"name": "Map", "components": [{"type": "MapCreationScript", )" + c.fields + "}]}}";
		// The number gives each case a name of its own, and the fresh error list keeps messages of
		// earlier cases from matching.
		EXPECT_EQ(game.library->LoadFromText("test/badmap" + std::to_string(i++), text, errors), nullptr) << c.fields;
		EXPECT_NE(errors.ToString().find(c.needle), std::string::npos) << errors.ToString();
	}
	// A colour of weight 0 needs no entries.
	LoadErrors errors;
	// Colour 1 has weight 0 and neither a cluster chance nor a template, yet the map must load.
	EXPECT_NE(game.library->LoadFromText("test/goodmap", R"({"root": {"components": [{"type": "MapCreationScript",
		"cubeChances": [1, 0], "sameColorChance": [0], "cubePrefabs": [)" + ok + "]}]}}", errors), nullptr) << errors.ToString();
}

} // namespace
} // namespace lineup
