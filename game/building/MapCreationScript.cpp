/*
 * Fills a field with coloured cubes, shapes it into clusters and holes, and later removes groups
 * of cubes on request. A cell at column x and row y has the number x * v + y, undone by / v and %
 * v. The colour grid map, the cube list and the index from cell to list position have to change
 * together, which AppendCube and RemoveCubeAt do for the list and the index. Group operations
 * collect cells through Grow, work through mMembers, and leave gaps in the list that CompactCubes
 * closes once at the end.
 */
#include "game/building/MapCreationScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/Prefetch.h"
#include "engine/core/World.h"
#include "game/blocks/ObjectScript.h"
#include "game/common/Tags.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace lineup {

namespace {

/// Edge neighbours in the order every grid walk uses: column offset outer, row offset inner.
constexpr int kEdgeOffsets[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};

/// An already floored value as an index clamped to 0..count - 1 (NaN reads as 0).
int ClampedIndex(float floored, int count)
{
	// The range is tested before the cast because converting a float that does not fit an int is
	// undefined. The negated test also catches NaN, for which the comparison is false.
	if (!(floored >= 0.0f))
		return 0;
	if (floored >= static_cast<float>(count))
		return count - 1;
	return static_cast<int>(floored);
}

} // namespace

MapCreationScript::MapCreationScript()
{
	// -1 means that no cube is indexed for the cell; 0 would point at the first list entry.
	mCubeIndex.Fill(-1);
}

void MapCreationScript::Reflect(Fields& f)
{
	f("singleCubeDestruction", singleCubeDestruction);
	f("mapDeltaZ", mapDeltaZ);
	f("cubeDestructionDelay", cubeDestructionDelay);
	f("generateMap", generateMap);
	f("chanceOfHole", chanceOfHole);
	f("sameColorChance", sameColorChance);
	f("cubeChances", cubeChances);
	f("cubePrefabs", cubePrefabs);
	f("mapWidth", mapWidth);
	f("mapHeight", mapHeight);
	f("cellSize", cellSize);
	f.State("cubeObjects", cubeObjects);
	f.State("movingTime", movingTime);
	f.State("attackTime", attackTime);
	f.State("cX", cX);
	f.State("cY", cY);
	f.State("openedCellsList", openedCellsList);
	f.State("leftBorder", leftBorder);
	f.State("bannedColorsList", bannedColorsList);
}

void MapCreationScript::OnLoaded(LoadErrors& errors)
{
	if (mapWidth < 1 || mapWidth > kMaxWidth)
		errors.AddField("mapWidth", std::to_string(mapWidth) + " columns: must be 1 to " + std::to_string(kMaxWidth) + " (the grids' capacity)");
	if (mapHeight < 1 || mapHeight > kMaxHeight)
		errors.AddField("mapHeight", std::to_string(mapHeight) + " rows: must be 1 to " + std::to_string(kMaxHeight) + " (the grids' capacity)");
	// GetCurrentCell divides by this value. The negated form refuses NaN as well as 0 and
	// negatives.
	if (!(cellSize > 0.0f))
		errors.AddField("cellSize", "must be above 0");
	bool anyWeight = false;
	for (size_t k = 0; k < cubeChances.size(); ++k)
	{
		if (cubeChances[k] < 0)
			errors.AddField("cubeChances[" + std::to_string(k) + "]", "weight " + std::to_string(cubeChances[k]) + " is negative");
		anyWeight = anyWeight || cubeChances[k] > 0;
	}
	// Only colours that can be drawn need their parallel entries (colour 0 when every weight is 0).
	for (size_t k = 0; k < (anyWeight ? cubeChances.size() : 1); ++k)
	{
		if (anyWeight && cubeChances[k] <= 0)
			continue;
		const std::string colour = "colour " + std::to_string(k);
		if (k >= cubePrefabs.size() || !cubePrefabs[k])
			errors.AddField("cubePrefabs", colour + " can be drawn but has no cube template");
		else if (cubePrefabs[k].tmpl->Root().GetComponent<ObjectScript>() == nullptr)
			errors.AddField("cubePrefabs[" + std::to_string(k) + "]", "template \"" + cubePrefabs[k].tmpl->Name() + "\" has no ObjectScript on its root (the cube's cell is stored there)");
		if (k >= sameColorChance.size())
			errors.AddField("sameColorChance", colour + " can be drawn but has no cluster chance");
	}
}

// Works in three passes: one cube per cell by weighted draw, then clusters of one colour, then
// holes. The order matters, since clusters and holes replace or remove cubes the first pass made.
void MapCreationScript::Awake()
{
	map.Fill(-1);
	closedMap.Fill(false);
	int maxChance = 0;
	for (int c : cubeChances)
		maxChance += c;
	const int w = Width();
	const int h = Height();
	// Centres the columns on x = 0. With cellSize 2, a width of 4 gives -1 - 2 * 1 = -3 and
	// columns at -3, -1, 1 and 3; a width of 5 gives -4 and columns from -4 to 4.
	if (w % 2 == 0)
		leftBorder = -0.5f * cellSize - cellSize * static_cast<float>(w / 2 - 1);
	else
		leftBorder = -cellSize * static_cast<float>(w / 2);
	if (!generateMap)
		return;

	// Every cell's cube is made once and rebuilt at most once (a rebuilt cell is closed to later
	// clusters), so the pass makes at most two cubes a cell: the scene's lists take that room now
	// rather than doubling (copied each time, their new pages faulted in) under a large field.
	const size_t most = 2 * static_cast<size_t>(w) * static_cast<size_t>(h);
	std::vector<const GameObject*> kinds;
	for (const TemplateRef& prefab : cubePrefabs)
		if (prefab)
			kinds.push_back(&prefab.tmpl->Root());
	world().ReserveCopiesNow(kinds, most);
	cubeObjects.reserve(most);
	mCubeCells.reserve(most);
	for (int x = 0; x < w; ++x)
		for (int y = 0; y < h; ++y)
		{
			const int colour = GetColor(maxChance);
			map(x, y) = colour;
			if (static_cast<size_t>(colour) >= cubePrefabs.size() || !cubePrefabs[static_cast<size_t>(colour)])
				continue; // refused at load; objects built in code get an empty cell's cube
			const int cell = x * v + y;
			GameObject& cube = scene().Instantiate(*cubePrefabs[static_cast<size_t>(colour)].tmpl, TransformCellToPosition(cell), kIdentityQuat);
			if (ObjectScript* block = cube.GetComponent<ObjectScript>())
				block->uniqueID = cell;
			AppendCube(cube, cell);
			if (!cube.CompareTag(tags::Obstacles()))
				AddColorToBanned(colour);
		}

	// ModifyCells closes the cells it rebuilds, so a cell already taken into a cluster does not
	// start one of its own.
	for (int x = 0; x < w; ++x)
		for (int y = 0; y < h; ++y)
			if (!closedMap(x, y))
			{
				const int colour = map(x, y);
				if (RollChance(colour >= 0 && static_cast<size_t>(colour) < sameColorChance.size() ? sameColorChance[static_cast<size_t>(colour)] : 0))
					ModifyCells(x * v + y);
			}
	// The closings of the cluster pass are lifted here; otherwise no rebuilt cell could become a
	// hole.
	closedMap.Fill(false, w, h);
	for (int x = 0; x < w; ++x)
		for (int y = 0; y < h; ++y)
			if (!closedMap(x, y) && RollChance(chanceOfHole))
				DestroyCells(x * v + y);
	CompactCubes();
}

bool MapCreationScript::RollChance(int percent)
{
	// The draw is 0 to 99, so 0 percent never succeeds and 100 always does. A number is drawn even
	// then, which keeps the random sequence moving by one per roll.
	return world().random().Range(0, 100) < percent;
}

int MapCreationScript::GetColor(int maxChance)
{
	if (maxChance <= 0)
		return 0;
	// With weights 3, 0 and 2 the draw is 0 to 4: 0 to 2 give colour 0, 3 and 4 give colour 2.
	// Colour 1 adds nothing to the sum and so cannot be the first to exceed the draw.
	const int r = world().random().Range(0, maxChance);
	int sum = 0;
	for (size_t k = 0; k < cubeChances.size(); ++k)
	{
		sum += cubeChances[k];
		if (sum > r)
			return static_cast<int>(k);
	}
	return 0; // unreachable when maxChance is the sum of the weights
}

void MapCreationScript::AddColorToBanned(int col)
{
	if (col < 0 || ColorIsBanned(col))
		return;
	bannedColorsList.push_back(col);
	// Small colours are marked in an array indexed by colour. Large ones go to a sorted list
	// instead, so that one big number does not force a big array; inserting at upper_bound keeps
	// the order.
	if (col >= kDenseBannedColors)
	{
		mBannedSparse.insert(std::upper_bound(mBannedSparse.begin(), mBannedSparse.end(), col), col);
		return;
	}
	if (static_cast<size_t>(col) >= mBanned.size())
		mBanned.resize(static_cast<size_t>(col) + 1, 0);
	mBanned[static_cast<size_t>(col)] = 1;
}

void MapCreationScript::SetCellColor(int x, int y, int colour)
{
	// Changes the colour only and leaves the cube alone. Lower values are stored as -1 because
	// RemoveIndex and DestroyCells recognise an empty cell by exactly that value.
	if (IsInside(x, y))
		map(x, y) = colour < -1 ? -1 : colour;
}

// --- growth -------------------------------------------------------------------------------------

void MapCreationScript::BeginMembers(int ind)
{
	// Raising the stamp empties the member set without touching the grid, as marks from earlier
	// groups no longer match it.
	if (++mStamp == 0)
	{
		// The stamp wrapped: old stamps could read as members again.
		mMemberStamp.Fill(0);
		// 0 is the value of a cleared mark, so the stamp restarts at 1.
		mStamp = 1;
	}
	mMembers.clear();
	mWave.clear();
	mMembers.push_back(ind);
	mWave.push_back(ind);
	mMemberStamp(ind / v, ind % v) = mStamp;
}

// Spreads from the start cell in waves over edge neighbours and leaves the group in mMembers,
// nearest wave first. The start cell belongs to it without being asked. A refused cell is not
// marked, so a random join may be asked again from another side: at 30 percent, a cell asked twice
// joins with a chance of 1 - 0.7 * 0.7 = 51 percent.
template <class Join>
void MapCreationScript::Grow(int ind, Join&& join)
{
	BeginMembers(ind);
	for (;;)
	{
		mNext.clear();
		for (int cell : mWave)
		{
			const int x = cell / v;
			const int y = cell % v;
			for (const auto& o : kEdgeOffsets)
			{
				const int nx = x + o[0];
				const int ny = y + o[1];
				if (!IsInside(nx, ny) || IsMember(nx, ny))
					continue;
				if (join(nx, ny))
				{
					mNext.push_back(nx * v + ny);
					// Marked at once, not when the wave ends, so that a second neighbour in this
					// wave cannot add the cell twice.
					mMemberStamp(nx, ny) = mStamp;
				}
			}
		}
		if (mNext.empty())
			return;
		// The new cells become the wave to spread from, and the old buffer is cleared and reused
		// in the next round.
		mWave.swap(mNext);
		mMembers.insert(mMembers.end(), mWave.begin(), mWave.end());
	}
}

void MapCreationScript::ModifyIndex(int ind)
{
	ModifyCells(ind);
	CompactCubes();
}

// Gives a random cluster around the cell the colour of that cell. Whether a neighbour joins
// depends on the chance of its own present colour, not on that of the start cell. Gaps remain in
// the cube list, so the caller has to run CompactCubes afterwards.
void MapCreationScript::ModifyCells(int ind)
{
	if (!IsInsideCell(ind) || map(ind / v, ind % v) < 0)
		return;
	const int c = map(ind / v, ind % v);
	Grow(ind, [this](int nx, int ny) {
		if (closedMap(nx, ny))
			return false;
		const int colour = map(nx, ny);
		if (colour < 0 || static_cast<size_t>(colour) >= sameColorChance.size())
			return false; // an empty cell has no cluster chance
		return RollChance(sameColorChance[static_cast<size_t>(colour)]);
	});
	if (static_cast<size_t>(c) >= cubePrefabs.size() || !cubePrefabs[static_cast<size_t>(c)])
		return;
	const Template& rebuilt = *cubePrefabs[static_cast<size_t>(c)].tmpl;
	for (size_t j = 0; j < mMembers.size(); ++j)
	{
		AskAheadForCubes([this, j](size_t k) { return MemberCube(j + k); });
		const int m = mMembers[j];
		const int index = FindCube(m);
		// A member without a cube is passed over and stays open, with its colour unchanged.
		if (index < 0)
			continue;
		GameObject& old = *cubeObjects[static_cast<size_t>(index)];
		// The new cube takes its position from the old one, so it is made before the old one is
		// destroyed.
		GameObject& cube = scene().Instantiate(rebuilt, old.transform().Position(), kIdentityQuat);
		if (ObjectScript* block = cube.GetComponent<ObjectScript>())
			block->uniqueID = m;
		scene().Destroy(old);
		RemoveCubeAt(index);
		AppendCube(cube, m);
		map(m / v, m % v) = c;
		closedMap(m / v, m % v) = true;
	}
}

void MapCreationScript::DestroyIndex(int ind)
{
	DestroyCells(ind);
	CompactCubes();
}

// Spreads a hole from the cell, with chanceOfHole rolled again for each neighbour asked. As in
// ModifyCells, the list is left with gaps for the caller to close.
void MapCreationScript::DestroyCells(int ind)
{
	if (!IsInsideCell(ind))
		return;
	Grow(ind, [this](int nx, int ny) {
		if (map(nx, ny) == -1 || closedMap(nx, ny))
			return false;
		return RollChance(chanceOfHole);
	});
	for (size_t j = 0; j < mMembers.size(); ++j)
	{
		AskAheadForCubes([this, j](size_t k) { return MemberCube(j + k); });
		const int m = mMembers[j];
		const int index = FindCube(m);
		if (index < 0)
			continue;
		map(m / v, m % v) = -1;
		closedMap(m / v, m % v) = true;
		scene().Destroy(*cubeObjects[static_cast<size_t>(index)]);
		RemoveCubeAt(index);
	}
}

// Removes the cell's cube, or with singleCubeDestruction off the whole connected area of its
// colour, and returns the size of that group. Cells outside the grid and empty cells give 0.
int MapCreationScript::RemoveIndex(int ind)
{
	if (!IsInsideCell(ind))
		return 0;
	const int x = ind / v;
	const int y = ind % v;
	if (map(x, y) == -1)
		return 0;
	const int c = map(x, y);
	if (singleCubeDestruction)
		BeginMembers(x * v + y);
	else
		Grow(x * v + y, [this, c](int nx, int ny) { return map(nx, ny) == c; });
	for (int m : mMembers)
	{
		const int index = FindCube(m);
		if (index < 0)
			continue;
		const int mx = m / v;
		const int my = m % v;
		map(mx, my) = -1;
		GameObject& cube = *cubeObjects[static_cast<size_t>(index)];
		// The delay grows with the distance in columns plus rows, so the removal runs outward from
		// the chosen cell: at a delay of 0.1, a cube 2 columns and 1 row away gets 0.3.
		if (ObjectScript* block = cube.GetComponent<ObjectScript>())
			block->SetDestroy(cubeDestructionDelay * static_cast<float>(std::abs(mx - x) + std::abs(my - y)));
		RemoveCubeAt(index);
	}
	CompactCubes();
	return static_cast<int>(mMembers.size());
}

// --- cubes --------------------------------------------------------------------------------------

int MapCreationScript::FindCube(int cell) const
{
	auto stamped = [this, cell](size_t i) {
		const GameObject* o = cubeObjects[i].Get();
		if (o == nullptr || mCubeCells[i] == kGap)
			return false;
		const ObjectScript* block = o->GetComponent<ObjectScript>();
		return block != nullptr && block->uniqueID == cell;
	};
	const int indexed = mCubeIndex(cell / v, cell % v);
	if (indexed >= 0 && stamped(static_cast<size_t>(indexed)))
		return indexed;
	// The indexed cube is gone or was re-stamped: look as the plain list would, from its end.
	for (size_t i = cubeObjects.size(); i-- > 0;)
		if (stamped(i))
			return static_cast<int>(i);
	return -1;
}

// Looks the cube up through the index alone, without checking uniqueID as FindCube does, because
// the result merely steers prefetching. Past the last member it gives null, which skips that
// stage.
const ObjectRef* MapCreationScript::MemberCube(size_t at) const
{
	if (at >= mMembers.size())
		return nullptr;
	const int m = mMembers[at];
	const int index = mCubeIndex(m / v, m % v);
	return index >= 0 && static_cast<size_t>(index) < cubeObjects.size() ? &cubeObjects[static_cast<size_t>(index)] : nullptr;
}

// A staged prefetch that does not affect results. A cube enters eight places ahead and moves one
// stage nearer with each call: its reference, its slot, the object, the arrays of components and
// children, and finally the children's components. Each stage reads what an earlier one requested,
// so reordering the distances would bring back the waits. Members near the start of a group join
// midway and miss the early stages.
template <class CubeAt>
void MapCreationScript::AskAheadForCubes(CubeAt&& cubeAt) const
{
	// Objects and components are freed only at the frame's end, so every pointer read here from a
	// live root is still good; what the lines hold is read only once the stage before asked for it.
	const SlotTable& slots = scene().Slots();
	if (const ObjectRef* cube = cubeAt(8))
		Prefetch(cube);
	if (const ObjectRef* cube = cubeAt(7))
		Prefetch(slots.Address(cube->Handle()));
	if (const ObjectRef* cube = cubeAt(6))
		if (const GameObject* root = cube->Get())
			PrefetchSpan<sizeof(GameObject)>(root);
	if (const ObjectRef* cube = cubeAt(5))
		if (const GameObject* root = cube->Get())
		{
			Prefetch(root->Components().data());
			Prefetch(root->transform().Children().data());
		}
	if (const ObjectRef* cube = cubeAt(4))
		if (const GameObject* root = cube->Get())
		{
			for (const auto& c : root->Components())
				PrefetchSpan<128>(c.get());
			for (const Transform* child : root->transform().Children())
				Prefetch(child);
		}
	if (const ObjectRef* cube = cubeAt(3))
		if (const GameObject* root = cube->Get())
			for (const Transform* child : root->transform().Children())
				PrefetchSpan<sizeof(GameObject)>(&child->Owner());
	if (const ObjectRef* cube = cubeAt(2))
		if (const GameObject* root = cube->Get())
			for (const Transform* child : root->transform().Children())
				Prefetch(child->Owner().Components().data());
	if (const ObjectRef* cube = cubeAt(1))
		if (const GameObject* root = cube->Get())
			for (const Transform* child : root->transform().Children())
				for (const auto& c : child->Owner().Components())
					PrefetchSpan<128>(c.get());
}

void MapCreationScript::AppendCube(GameObject& cube, int cell)
{
	// The index is taken from the list size, so it has to be set before the cube is appended.
	mCubeIndex(cell / v, cell % v) = static_cast<int>(cubeObjects.size());
	cubeObjects.push_back(ObjectRef(cube));
	mCubeCells.push_back(cell);
}

void MapCreationScript::RemoveCubeAt(int index)
{
	const size_t i = static_cast<size_t>(index);
	const int cell = mCubeCells[i];
	// The index entry is cleared only if it still points here; a newer cube of the same cell may
	// have taken it over.
	if (cell != kGap && mCubeIndex(cell / v, cell % v) == index)
		mCubeIndex(cell / v, cell % v) = -1;
	// The entry is emptied, not erased, so the positions of later cubes and their index entries
	// stay valid during a group operation.
	cubeObjects[i] = ObjectRef();
	mCubeCells[i] = kGap;
	++mGaps;
}

// Closes the gaps in one pass and keeps the order of the cubes. For A, gap, B the cube B moves
// from position 2 to 1 and its index entry follows. The write position never passes the read
// position, so no unread entry is overwritten.
void MapCreationScript::CompactCubes()
{
	if (mGaps == 0)
		return;
	size_t out = 0;
	for (size_t i = 0; i < cubeObjects.size(); ++i)
	{
		const int cell = mCubeCells[i];
		if (cell == kGap)
			continue;
		if (out != i)
		{
			cubeObjects[out] = cubeObjects[i];
			mCubeCells[out] = cell;
			int& indexed = mCubeIndex(cell / v, cell % v);
			if (indexed == static_cast<int>(i))
				indexed = static_cast<int>(out);
		}
		++out;
	}
	cubeObjects.resize(out);
	mCubeCells.resize(out);
	mGaps = 0;
}

// --- cells --------------------------------------------------------------------------------------

int MapCreationScript::GetCurrentCell(const Vec3& pos)
{
	// Rows run along z and columns along x, and a position outside the field reads as the nearest
	// border cell. With leftBorder -3 and cellSize 2, x = 0 gives 1.5, so column 1. The result
	// also stays in cX and cY.
	cY = ClampedIndex(std::floor((pos.z - mapDeltaZ) / cellSize), Height());
	cX = ClampedIndex(std::floor((pos.x - leftBorder) / cellSize), Width());
	return cX * v + cY;
}

Vec3 MapCreationScript::TransformCellToPosition(int cell) const
{
	return Vec3(cellSize * static_cast<float>(cell / v) + leftBorder, 0.0f, cellSize * static_cast<float>(cell % v) + mapDeltaZ);
}

void MapCreationScript::OnDestroy()
{
	// Cubes that RemoveIndex handed to SetDestroy have already left this list and are not touched
	// here.
	for (const ObjectRef& cube : cubeObjects)
		if (GameObject* o = cube.Get())
			scene().Destroy(*o);
}

} // namespace lineup
