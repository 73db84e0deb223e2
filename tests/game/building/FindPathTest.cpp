// The path search on the cell map: the worked cases (open field, right edge, a start on a cube,
// breaking costs, walls beside diagonals, column trials, goal rows before and beyond the field),
// the open list's order, and searches that find no way.
#include "engine/core/Random.h"
#include "game/building/CellMapScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace lineup {
namespace {

// Builds small fields by hand, runs FindPath or FindThePath on them and reads back what the search
// leaves on the map: costs, parents, the open list and the last expanded cell. FindPath gives the
// cost of one search or nothing; FindThePath gives the cells from the goal back to the start, and
// with a border it tries neighbouring start columns too. The expected sums rest on 0.1 for a
// straight step, this constant for a diagonal and 0.5 for breaking a cube. PlainSearch applies the
// same rules with simple containers, and the random fields must agree with it exactly.
constexpr float kDiagonalStep = 0.1f * 1.4142135f;

class FindPathTest : public CellMapScene
{
protected:
	/// Cells as (x, y) pairs, for readable failures.
	static std::vector<std::pair<int, int>> Pairs(const std::vector<int>& cells)
	{
		std::vector<std::pair<int, int>> out;
		for (int c : cells)
			out.emplace_back(c / v, c % v);
		return out;
	}
	MapCreationScript& Open(int w = 10, int h = 12) { return EmptyField(w, h); }
	/// A wall colour (1) on the model.
	static void Wall(MapCreationScript& m, int x, int y)
	{
		// Banning a colour again changes nothing, so this can run once per wall cell. Without the
		// ban, colour 1 would be a cube that can be broken for 0.5.
		m.AddColorToBanned(1);
		m.SetCellColor(x, y, 1);
	}
};

TEST_F(FindPathTest, AnOpenFieldEndsDiagonallyRightOfStraightAhead)
{
	MapCreationScript& m = Open();
	const std::optional<float> cost = m.FindPath(Cell(4, 0), 5);
	ASSERT_TRUE(cost.has_value());
	// Four straight steps reach (4, 4) at 0.4. Its expansion improves (3, 5), (4, 5) and (5, 5) in
	// that order, and the last goal cell improved is the result, although (4, 5) costs only 0.5.
	EXPECT_FLOAT_EQ(*cost, 0.4f + kDiagonalStep);

	const std::optional<std::vector<int>> way = m.FindThePath(Cell(4, 0), 5, 0);
	ASSERT_TRUE(way.has_value());
	EXPECT_EQ(Pairs(*way), (std::vector<std::pair<int, int>>{{5, 5}, {4, 4}, {4, 3}, {4, 2}, {4, 1}, {4, 0}}));
	EXPECT_FLOAT_EQ(m.CostAt(5, 5), 0.4f + kDiagonalStep);
}

TEST_F(FindPathTest, AtTheRightEdgeTheGoalIsStraightAhead)
{
	MapCreationScript& m = Open();
	const std::optional<std::vector<int>> way = m.FindThePath(Cell(9, 0), 5, 0);
	ASSERT_TRUE(way.has_value());
	// Column 10 lies outside, so the expansion of (9, 4) improves (8, 5) and then (9, 5); the last
	// one is the straight step.
	EXPECT_EQ(way->front(), Cell(9, 5));
	EXPECT_FLOAT_EQ(m.CostAt(9, 5), 0.5f);
	EXPECT_EQ(way->size(), 6u);
}

TEST_F(FindPathTest, AStartOnACubeCostsABreakMore)
{
	MapCreationScript& m = Open();
	m.SetCellColor(4, 0, 0);
	const std::optional<float> cost = m.FindPath(Cell(4, 0), 5);
	ASSERT_TRUE(cost.has_value());
	EXPECT_FLOAT_EQ(*cost, 0.5f + 0.4f + kDiagonalStep);
}

TEST_F(FindPathTest, BreakingIntoOrBesideACubeCostsTheAttackTime)
{
	// Start (4, 5): one expansion improves all eight neighbours; the costs show the rules.
	MapCreationScript& m = Open();
	m.SetCellColor(4, 6, 0); // straight ahead
	m.SetCellColor(2, 5, 0); // beside nothing the start touches
	m.SetCellColor(3, 4, 0); // a diagonal target
	const std::optional<float> cost = m.FindPath(Cell(4, 5), 0); // every row counts: one expansion
	ASSERT_TRUE(cost.has_value());
	EXPECT_FLOAT_EQ(m.CostAt(4, 6), 0.1f + 0.5f);
	// A diagonal step is charged one break if its target or either cell beside it holds a cube.
	// (4, 6) lies beside both forward diagonals, so each costs about 0.141 + 0.5 = 0.641.
	EXPECT_FLOAT_EQ(m.CostAt(3, 6), kDiagonalStep + 0.5f) << "(4, 6) lies beside the step";
	EXPECT_FLOAT_EQ(m.CostAt(5, 6), kDiagonalStep + 0.5f);
	EXPECT_FLOAT_EQ(m.CostAt(3, 4), kDiagonalStep + 0.5f) << "the target holds a cube";
	EXPECT_FLOAT_EQ(m.CostAt(5, 4), kDiagonalStep);
	EXPECT_FLOAT_EQ(m.CostAt(3, 5), 0.1f);
	EXPECT_FLOAT_EQ(m.CostAt(2, 5), MapCreationScript::kUnreached) << "not a neighbour";
	EXPECT_EQ(m.OpenedCells().size(), 8u);
}

TEST_F(FindPathTest, AWallBesideADiagonalBlocksIt)
{
	MapCreationScript& m = Open();
	Wall(m, 5, 0); // across the step from (4, 0) to (5, 1)
	const std::optional<std::vector<int>> way = m.FindThePath(Cell(4, 0), 1, 0);
	ASSERT_TRUE(way.has_value());
	// The step to (5, 1) passes the wall at (5, 0). Of the goal cells left, (3, 1) is improved
	// first and (4, 1) after it, so (4, 1) is the result.
	EXPECT_EQ(way->front(), Cell(4, 1)) << "the later diagonal goal is walled off";
	EXPECT_FLOAT_EQ(m.CostAt(4, 1), 0.1f);
	EXPECT_FLOAT_EQ(m.CostAt(5, 1), MapCreationScript::kUnreached);
	EXPECT_FLOAT_EQ(m.CostAt(5, 0), MapCreationScript::kUnreached) << "walls are never entered";

	Wall(m, 4, 1); // now ahead too: every step into row 1 is blocked from (4, 0)
	const std::optional<std::vector<int>> around = m.FindThePath(Cell(4, 0), 1, 0);
	ASSERT_TRUE(around.has_value());
	// The diagonal to (3, 1) passes the wall at (4, 1), so the way steps sideways to (3, 0) and
	// goes ahead from there, 0.2 in all.
	EXPECT_EQ(Pairs(*around), (std::vector<std::pair<int, int>>{{3, 1}, {3, 0}, {4, 0}}));
}

TEST_F(FindPathTest, TheOpenListKeepsEqualCostsInOrderOfArrival)
{
	// Start (4, 0), goal row 1: one expansion. Arrivals: (3,0) 0.1, (3,1) d, (4,1) 0.1, (5,0) 0.1, (5,1) d.
	MapCreationScript& m = Open();
	const std::optional<float> cost = m.FindPath(Cell(4, 0), 1);
	ASSERT_TRUE(cost.has_value());
	EXPECT_FLOAT_EQ(*cost, kDiagonalStep);
	// A new entry goes before the first dearer one and behind its equals: (4, 1) at 0.1 passes (3,
	// 1) at 0.141 but stays behind (3, 0). The expanded start is no longer listed.
	EXPECT_EQ(Pairs(m.OpenedCells()), (std::vector<std::pair<int, int>>{{3, 0}, {4, 1}, {5, 0}, {3, 1}, {5, 1}}));
	EXPECT_EQ(m.CX(), 4);
	EXPECT_EQ(m.CY(), 0);
}

/// The search as written, on a plain list that is erased from the front.
struct PlainSearch
{
	const MapCreationScript& m;
	int w, h;
	std::vector<float> cost;
	std::vector<int> parent;
	std::vector<int> open;
	int cx = 0, cy = 0;

	float& C(int cell) { return cost[static_cast<size_t>(cell / 100000 * h + cell % 100000)]; }
	std::optional<int> Run(int s, int endZ)
	{
		cost.assign(static_cast<size_t>(w * h), 99999.0f);
		parent.assign(static_cast<size_t>(w * h), -1);
		// The break for a cube under the start is charged here, before the first step, so it is
		// part of each cost that follows.
		C(s) = m.ColorAt(s / 100000, s % 100000) != -1 ? 0.5f : 0.0f;
		open = {s};
		while (!open.empty())
		{
			// Held by value, because the inserts below can move the list's storage while this cell
			// is still being expanded.
			const int head = open.front();
			cx = head / 100000;
			cy = head % 100000;
			const float cur = C(head);
			int found = -1;
			for (int i = -1; i <= 1; ++i)
				for (int j = -1; j <= 1; ++j)
				{
					const int nx = cx + i, ny = cy + j;
					if ((i == 0 && j == 0) || nx < 0 || nx >= w || ny < 0 || ny >= h)
						continue;
					const int n = nx * 100000 + ny;
					float c;
					if (i == 0 || j == 0)
					{
						if (m.ColorIsBanned(m.ColorAt(nx, ny)))
							continue;
						// The surcharge is added before the step length. Floats can round
						// differently in another order, and the costs are compared for exact
						// equality.
						c = (cur + (m.ColorAt(nx, ny) == -1 ? 0.0f : 0.5f)) + 0.1f;
					}
					else
					{
						const int a = m.ColorAt(nx, ny), b = m.ColorAt(cx, cy + j), d = m.ColorAt(cx + i, cy);
						if (m.ColorIsBanned(a) || m.ColorIsBanned(b) || m.ColorIsBanned(d))
							continue;
						c = (cur + (a == -1 && b == -1 && d == -1 ? 0.0f : 0.5f)) + 0.1f * 1.4142135f;
					}
					// Only a strictly cheaper arrival counts. A cell that is already listed is
					// listed again and its older entry stays, so the list can hold duplicates.
					if (c < C(n))
					{
						C(n) = c;
						parent[static_cast<size_t>(nx * h + ny)] = head;
						// Without a dearer entry the cell is appended. The scan starts at 1
						// because the cell being expanded still stands at index 0. It compares
						// current costs, not those at insertion, so an entry whose cell has become
						// cheaper since then can stand out of order.
						size_t at = open.size();
						for (size_t k = 1; k < open.size(); ++k)
							if (C(open[k]) > c)
							{
								at = k;
								break;
							}
						open.insert(open.begin() + static_cast<std::ptrdiff_t>(at), n);
						// A later goal cell of the same expansion replaces an earlier one, even a
						// cheaper one; this is why an open field ends on a diagonal.
						if (ny >= endZ)
							found = n;
					}
				}
			// The expanded cell leaves the list before the result is returned, so the list
			// compared afterwards holds only the entries still waiting.
			open.erase(open.begin());
			if (found != -1)
				return found;
		}
		return std::nullopt;
	}
};

TEST_F(FindPathTest, MatchesThePlainListSearchOnRandomFields)
{
	Random rnd(11);
	int reentries = 0;
	for (int round = 0; round < 16; ++round)
	{
		// Small fields, then a few wide ones whose open lists run to thousands of entries.
		const bool wide = round >= 12;
		const int w = wide ? 60 + rnd.Range(0, 41) : 4 + rnd.Range(0, 12);
		const int h = wide ? 100 + rnd.Range(0, 200) : 6 + rnd.Range(0, 30);
		MapCreationScript& m = Open(w, h);
		m.AddColorToBanned(1);
		for (int x = 0; x < w; ++x)
			for (int y = 0; y < h; ++y)
			{
				const int r = rnd.Range(0, 100);
				// Of 100 values, 25 give a cube, 7 a wall and 68 an empty cell.
				m.SetCellColor(x, y, r < 25 ? 0 : (r < 32 ? 1 : -1));
			}
		const int start = Cell(rnd.Range(0, w), rnd.Range(0, h / 3));
		const int endZ = rnd.Range(h / 2, h);
		PlainSearch plain{m, w, h, {}, {}, {}};
		const std::optional<int> goal = plain.Run(start, endZ);
		const std::optional<float> cost = m.FindPath(start, endZ);
		ASSERT_EQ(cost.has_value(), goal.has_value()) << "round " << round;
		if (goal)
		{
			// Compared exactly, not within a tolerance: both searches must add the same floats in
			// the same order.
			EXPECT_EQ(*cost, plain.C(*goal));
		}
		EXPECT_EQ(m.OpenedCells(), plain.open) << "round " << round;
		EXPECT_EQ(m.CX(), plain.cx);
		EXPECT_EQ(m.CY(), plain.cy);
		for (int x = 0; x < w; ++x)
			for (int y = 0; y < h; ++y)
			{
				ASSERT_EQ(m.CostAt(x, y), plain.C(Cell(x, y))) << x << "," << y << " round " << round;
				// The start and the cells never reached have no parent in the plain search, so
				// what the map stores for them is left open.
				if (plain.parent[static_cast<size_t>(x * h + y)] != -1)
				{
					ASSERT_EQ(m.ParentAt(x, y), plain.parent[static_cast<size_t>(x * h + y)]);
				}
			}
		// Sorting a copy brings equal cells together, so one adjacent pair shows that a cell was
		// still listed twice when the search ended.
		std::vector<int> sorted = plain.open;
		std::sort(sorted.begin(), sorted.end());
		reentries += static_cast<int>(std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end());
	}
	EXPECT_GT(reentries, 0) << "some field should list a cell twice (a cheaper later arrival)";
}

TEST_F(FindPathTest, BordersTwoTiesGoToTheLeftmostColumn)
{
	MapCreationScript& m = Open(10, 12);
	const std::optional<std::vector<int>> way = m.FindThePath(Cell(4, 0), 5, 2);
	ASSERT_TRUE(way.has_value());
	// The trial columns are 2 to 6. Each of them costs 0.4 plus a diagonal, so nothing beats the
	// first one tried.
	EXPECT_EQ(way->back(), Cell(2, 0));
	EXPECT_EQ(way->front(), Cell(3, 5));
	// The costs on the map must belong to the winning column after the call, not to the last one
	// tried: from (6, 0), the cell (3, 5) is three columns away.
	EXPECT_FLOAT_EQ(m.CostAt(3, 5), 0.4f + kDiagonalStep);
}

TEST_F(FindPathTest, BordersReachingTheRightEdgeTakeItsCheaperColumn)
{
	MapCreationScript& m = Open(10, 12);
	const std::optional<std::vector<int>> way = m.FindThePath(Cell(7, 0), 5, 2);
	ASSERT_TRUE(way.has_value());
	// Columns 5 to 8 end on a diagonal at about 0.541; column 9 has nothing to its right and ends
	// straight ahead at 0.5.
	EXPECT_EQ(way->back(), Cell(9, 0));
	EXPECT_EQ(way->front(), Cell(9, 5));
	EXPECT_FLOAT_EQ(m.CostAt(9, 5), 0.5f);
	// Near the left edge the trial columns outside the field are passed over.
	const std::optional<std::vector<int>> left = m.FindThePath(Cell(0, 0), 5, 2);
	ASSERT_TRUE(left.has_value());
	EXPECT_EQ(left->back(), Cell(0, 0));
}

TEST_F(FindPathTest, AGoalRowAtOrBeforeTheStartEndsAfterTheFirstExpansion)
{
	MapCreationScript& m = Open();
	const std::optional<float> cost = m.FindPath(Cell(4, 5), 5);
	ASSERT_TRUE(cost.has_value());
	// The start already stands in the goal row, but only improved neighbours are tested as goals,
	// so the cost is that of a step and not 0.
	EXPECT_FLOAT_EQ(*cost, kDiagonalStep) << "(5, 6) is the last goal cell improved";
	EXPECT_EQ(m.OpenedCells().size(), 8u);
}

TEST_F(FindPathTest, AGoalRowBeyondTheField)
{
	MapCreationScript& m = Open(10, 12);
	// The rows are 0 to 11. FindPath takes the row as given and finds nothing, while FindThePath
	// below pulls row 40 back to 11.
	EXPECT_FALSE(m.FindPath(Cell(4, 0), 12).has_value());
	const std::optional<std::vector<int>> way = m.FindThePath(Cell(4, 0), 40, 0);
	ASSERT_TRUE(way.has_value());
	EXPECT_EQ(way->front() % v, 11) << "aimed at the last row";
}

TEST_F(FindPathTest, AWalledOffGoalIsAFailedSearch)
{
	MapCreationScript& m = Open(6, 10);
	for (int x = 0; x < 6; ++x)
		Wall(m, x, 4);
	EXPECT_FALSE(m.FindPath(Cell(2, 0), 8).has_value());
	EXPECT_FALSE(m.FindThePath(Cell(2, 0), 8, 0).has_value());
	EXPECT_FALSE(m.FindThePath(Cell(2, 0), 8, 1).has_value()) << "a failed trial fails the call";
	EXPECT_TRUE(m.OpenedCells().empty());
	// Behind the wall the way exists; obstacle cubes only cost more.
	m.SetCellColor(3, 4, 0);
	const std::optional<float> through = m.FindPath(Cell(2, 0), 8);
	ASSERT_TRUE(through.has_value());
	// The only gap is (3, 4), with walls on both sides, so it must be entered and left straight.
	// The small allowance covers float rounding.
	EXPECT_GT(*through, 0.8f + 0.5f - 1e-4f) << "eight rows and one break at least";
}

TEST_F(FindPathTest, BadArgumentsFindNothing)
{
	MapCreationScript& m = Open(6, 10);
	EXPECT_FALSE(m.FindPath(Cell(6, 0), 5).has_value());
	// -1 splits into column 0 and row -1, so it fails on the row, while (6, 0) fails on the
	// column.
	EXPECT_FALSE(m.FindPath(-1, 5).has_value());
	EXPECT_FALSE(m.FindThePath(Cell(0, 10), 5, 0).has_value());
	EXPECT_FALSE(m.FindThePath(Cell(0, 0), 5, -1).has_value());
}

} // namespace
} // namespace lineup
