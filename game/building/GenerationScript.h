#pragma once
// The brick grid generator: a wall of rows by columns, each cell drawn as a hole or a kind.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <vector>

namespace lineup {

/// CreateRoad clears the previous grid and draws every cell anew, row by row: one uniform draw r in
/// [0, 100] per cell, whatever the outcome. r ≤ `holeChance` is a hole; otherwise the cell's kind is
/// the smallest k with r ≤ `holeChance` + `objectChances`[0] + … + `objectChances`[k]; above every
/// band the cell has no kind.
///
/// The creation step, right after each cell's draw: cell (row i, column j) stands at the local
/// position `centerTopBorder` + ((j − (`columnNumber` − 1) / 2) × `brickWidth`, −i × `brickHeight`, 0)
/// under `parentObject` (world position and the scene root when it is empty), with no rotation of its
/// own; (`columnNumber` − 1) / 2 is a real division, so the columns are centred on `centerTopBorder`.
/// A hole gets nothing. A kind-k cell gets an instance of `objectPrefabs`[k]. A cell of no kind
/// gets a clone of the plain brick `bricks`[(i × `columnNumber` + j) mod count], activated (keep the
/// pattern bricks inactive and out of sight), or nothing when `bricks` is empty. Everything made is
/// appended to `coinsList`.
///
/// Content contract (checked at load): chances not negative, and a template for every kind whose
/// chance is above 0.
class GenerationScript : public Component
{
public:
	/// Draw results of one cell besides a kind (0, 1, ...).
	static constexpr int kHole = -1;
	static constexpr int kNoKind = -2;

	/// Object templates, one per kind.
	std::vector<TemplateRef> objectPrefabs;
	/// Plain bricks (scene objects) for the cells of no kind; may be empty.
	std::vector<ObjectRef> bricks;
	/// Local position of the top row's centre.
	Vec3 centerTopBorder{0.0f};
	/// Rows and columns of the grid; 0 or less makes no cells.
	int rowNumber = 40;
	int columnNumber = 100;
	/// Cell size across and down, scene units.
	float brickWidth = 3.0f;
	float brickHeight = 3.0f;
	/// Percent chance that a cell is a hole.
	float holeChance = 0.5f;
	/// Per kind, percent chance that a cell holds that kind.
	std::vector<float> objectChances;
	/// Parent of everything made; empty makes it at the scene root.
	ObjectRef parentObject;
private:
	std::vector<ObjectRef> coinsList;

public:
	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;

	/// Destroys the previous grid at once, then draws and makes every cell.
	void CreateRoad();

	/// The outcome of one draw `r` (0..100): kHole, a kind, or kNoKind.
	int CellFor(float r) const;
	/// The last CreateRoad's draws, row-major (rowNumber × columnNumber entries, none when either is 0
	/// or less).
	const std::vector<int>& LastDraw() const { return mLastDraw; }
	/// The objects made by the last CreateRoad.
	const std::vector<ObjectRef>& CoinsList() const { return coinsList; }

private:
	void MakeCell(int row, int column, int cell);

	std::vector<int> mLastDraw;
};

} // namespace lineup
