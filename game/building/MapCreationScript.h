#pragma once
// The cell map: a field of coloured cubes laid on a grid, its model, and the path search over it.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/building/CellGrid.h"
#include "game/building/CellOpenList.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace lineup {

/// Cells are addressed by column x (across the track, world x) and row y (along it, world z); one
/// integer names a cell: x × 100000 + y. Colours index `cubePrefabs`, `cubeChances` and
/// `sameColorChance` alike; -1 is an empty cell. A cube whose object is not tagged "Obstacles" is a
/// wall: its colour is banned, and the path search never enters a banned cell.
///
/// When the component is created it builds the field (unless `generateMap` is off): weighted
/// colours, then same-coloured clusters, then holes. Afterwards the model changes only through
/// RemoveIndex. Every operation but the creation pass is an entry point for level scripts and tools.
///
/// Data structures. The grids are allocated once, at their full capacity of 100 columns by 1000 rows,
/// when the component is constructed. The results are those of plain list scans, but two indexes
/// make them cheap: membership in a growing cluster or hole is a per-cell stamp instead of a scan of
/// the member and wave lists, and the cube of a cell is found through a per-cell index into
/// `cubeObjects` (checked against the cube's `uniqueID`; a scan from the end of the list is the
/// fallback when the indexed cube is gone or carries another cell). Removed cubes leave gaps that are
/// closed, in order, before an operation returns, so `cubeObjects` always reads as the plain list
/// would. The path search's open list behaves as the plain ordered list but is kept in blocks with
/// cost bounds, so an insertion skips most entries before its place (see CellOpenList).
///
/// Content contract (checked at load): `mapWidth` 1..100, `mapHeight` 1..1000, `cellSize` > 0,
/// non-negative `cubeChances`, and a template (carrying an ObjectScript) and a cluster chance for
/// every colour that can be drawn (colour 0 when all weights are 0).
class MapCreationScript : public Component
{
public:
	/// Capacity of the grids.
	static constexpr int kMaxWidth = 100;
	static constexpr int kMaxHeight = 1000;
	/// Cost of a cell the search has not reached.
	static constexpr float kUnreached = 99999.0f;
	/// √2, the factor of a diagonal step.
	static constexpr float kDiagonal = 1.4142135f;

	/// RemoveIndex breaks only the given cube (true) or its whole same-coloured cluster (false).
	bool singleCubeDestruction = true;
	/// World z of row 0's centres.
	float mapDeltaZ = 10.0f;
	/// Break delay per cell of grid distance in RemoveIndex, seconds.
	float cubeDestructionDelay = 0.1f;
	/// Build the field when the component is created.
	bool generateMap = true;
	/// Percent chance for a cell to start a hole, and for a neighbour to join a growing hole.
	int chanceOfHole = 20;
	/// Per colour: percent chance to start a cluster, and to be taken into a growing one.
	std::vector<int> sameColorChance;
	/// Per colour: weight when colours are drawn (>= 0).
	std::vector<int> cubeChances;
	/// Per colour: the cube template; each carries an ObjectScript.
	std::vector<TemplateRef> cubePrefabs;
	/// Columns (1..100) and rows (1..1000) of the field.
	int mapWidth = 20;
	int mapHeight = 100;
	/// Distance between neighbouring cell centres, scene units (> 0).
	float cellSize = 1.0f;
private:
	CellGrid<bool, kMaxWidth, kMaxHeight> closedMap;
	CellGrid<int, kMaxWidth, kMaxHeight> map;
	CellGrid<float, kMaxWidth, kMaxHeight> valuedMap;
	CellGrid<int, kMaxWidth, kMaxHeight> pathMap;
	std::vector<ObjectRef> cubeObjects;
	float movingTime = 0.1f;
	float attackTime = 0.5f;
	int cX = 0;
	int cY = 0;
public:
	/// Cell-number multiplier: cell = column × v + row.
	static constexpr int v = 100000;
private:
	std::vector<int> openedCellsList;
	float leftBorder = 0.0f;
	std::vector<int> bannedColorsList;

public:
	MapCreationScript();

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	/// The creation pass.
	void Awake() override;
	/// Takes its cubes along: they live at the scene root, but a retry or the next level must not find
	/// them there.
	void OnDestroy() override;

	/// A colour drawn by weight: the smallest k with cubeChances[0] + … + cubeChances[k] > r for r
	/// drawn in 0..maxChance - 1; 0 when maxChance <= 0.
	int GetColor(int maxChance);
	void AddColorToBanned(int col);
	bool ColorIsBanned(int col) const
	{
		if (col < 0)
			return false;
		if (static_cast<size_t>(col) < mBanned.size())
			return mBanned[static_cast<size_t>(col)] != 0;
		return col >= kDenseBannedColors && std::binary_search(mBannedSparse.begin(), mBannedSparse.end(), col);
	}
	/// Grows a same-coloured cluster from `ind` and rebuilds its cubes in the start cell's colour.
	/// Nothing happens for a cell outside the field or an empty one; empty neighbours never join.
	void ModifyIndex(int ind);
	/// Grows a hole from `ind` and removes its cubes. Nothing happens for a cell outside the field.
	void DestroyIndex(int ind);
	/// Breaks the cube on `ind` (or, with `singleCubeDestruction` off, its whole same-coloured
	/// cluster) in a ripple: each cube's SetDestroy gets `cubeDestructionDelay` × its grid distance
	/// from `ind`. Returns the number of cells taken; 0 for an empty cell or one outside the field.
	int RemoveIndex(int ind);
	/// The cell under a world position (its height ignored), clamped to the field; sets cX and cY.
	int GetCurrentCell(const Vec3& pos);
	/// The centre of a cell, at height 0.
	Vec3 TransformCellToPosition(int cell) const;

	/// The cost of the cheapest way found from `startCell` to a cell on or beyond row `endZ`: the
	/// cost of the goal cell of the search. Nothing when no way exists (the open list ran out), when
	/// `endZ` lies beyond the last row, or when `startCell` is outside the field.
	///
	/// The search overwrites the costs, parents, open list, cX and cY; the open list is a plain list
	/// ordered by cost from its second entry on, in which equal costs keep their order of arrival.
	[[nodiscard]] std::optional<float> FindPath(int startCell, int endZ);
	/// The way itself, goal first and start last, searched from the cheapest of the columns
	/// x - borders .. x + borders around the start (ties to the leftmost); `endZ` beyond the field
	/// aims at the last row. Nothing when any column trial or the final search finds no way, or when
	/// `startCell` is outside the field or `borders` is negative.
	[[nodiscard]] std::optional<std::vector<int>> FindThePath(int startCell, int endZ, int borders);

	// Reading the model (tests, tools, level scripts).
	bool IsInside(int x, int y) const { return x >= 0 && x < Width() && y >= 0 && y < Height(); }
	bool IsInsideCell(int cell) const { return cell >= 0 && IsInside(cell / v, cell % v); }
	/// Colour on a cell inside the capacity, -1 for empty.
	int ColorAt(int x, int y) const { return map(x, y); }
	bool IsClosed(int x, int y) const { return closedMap(x, y); }
	/// Path cost of the last search (99999: not reached).
	float CostAt(int x, int y) const { return valuedMap(x, y); }
	/// Cell number the last search reached this cell from.
	int ParentAt(int x, int y) const { return pathMap(x, y); }
	const std::vector<ObjectRef>& CubeObjects() const { return cubeObjects; }
	const std::vector<int>& OpenedCells() const { return openedCellsList; }
	const std::vector<int>& BannedColors() const { return bannedColorsList; }
	float LeftBorder() const { return leftBorder; }
	int CX() const { return cX; }
	int CY() const { return cY; }
	float MovingTime() const { return movingTime; }
	float AttackTime() const { return attackTime; }

	/// Sets a cell's colour in the model only (no cube is made or removed): for tools that load a
	/// field and for tests. The cell must lie inside the field; `colour` is -1 or more.
	void SetCellColor(int x, int y, int colour);

private:
	/// The field's size, clamped to the grids' capacity so that no index can leave them even when
	/// the content checks were bypassed (objects built in code).
	int Width() const { return mapWidth < 1 ? 1 : (mapWidth > kMaxWidth ? kMaxWidth : mapWidth); }
	int Height() const { return mapHeight < 1 ? 1 : (mapHeight > kMaxHeight ? kMaxHeight : mapHeight); }

	void ModifyCells(int ind);
	void DestroyCells(int ind);
	/// Cluster (or hole) growth from `ind`: appends members to mMembers in wave order. `join` decides
	/// for a neighbour not yet taken, inside the field.
	template <class Join>
	void Grow(int ind, Join&& join);
	/// Starts a new membership generation; `ind` is its first member.
	void BeginMembers(int ind);
	bool IsMember(int x, int y) const { return mMemberStamp(x, y) == mStamp; }

	/// Index into cubeObjects of the cube whose uniqueID is `cell` (the last such entry), or -1.
	int FindCube(int cell) const;
	/// Asks for the memory of cubes made long before that a loop will reach (finding one and
	/// destroying it missed the caches at nearly every line): a chain of stages, each following the
	/// pointers in the lines the stage before asked for one step earlier (the list entry, its slot,
	/// the root, its lists, its components and children, theirs). `cubeAt(k)` is the cubeObjects
	/// entry the loop reaches k steps on, or null.
	template <class CubeAt>
	void AskAheadForCubes(CubeAt&& cubeAt) const;
	/// The cubeObjects entry of member `at`'s cell, or null past the members or for an empty cell.
	const ObjectRef* MemberCube(size_t at) const;
	void AppendCube(GameObject& cube, int cell);
	void RemoveCubeAt(int index);
	/// Closes the gaps left by removed cubes, keeping the order.
	void CompactCubes();
	bool RollChance(int percent);

	/// One search from `start` towards row `endZ`: the goal cell, or nothing.
	std::optional<int> Search(int start, int endZ);

	CellGrid<uint32_t, kMaxWidth, kMaxHeight> mMemberStamp;
	uint32_t mStamp = 0;
	/// Index into cubeObjects of each cell's cube, -1 for none.
	CellGrid<int, kMaxWidth, kMaxHeight> mCubeIndex;
	/// Per cubeObjects entry: the cell it was stamped with, or kGap once removed.
	std::vector<int> mCubeCells;
	static constexpr int kGap = -1;
	size_t mGaps = 0;
	std::vector<int> mMembers;
	std::vector<int> mWave;
	std::vector<int> mNext;
	/// The open list while a search runs; openedCellsList gets a copy when it ends.
	CellOpenList mOpen;
	/// Per cell, the cost it was last expanded with in the current search (-1: not yet). A later
	/// entry of the cell at that same cost can improve nothing, so its expansion is skipped.
	CellGrid<float, kMaxWidth, kMaxHeight> mExpandedAt;
	/// bannedColorsList as a table by colour, for the search's many tests, up to kDenseBannedColors;
	/// larger colours (a map file may hold any) sorted in mBannedSparse, so no colour sizes a table.
	static constexpr int kDenseBannedColors = 256;
	std::vector<char> mBanned;
	std::vector<int> mBannedSparse;
};

} // namespace lineup
