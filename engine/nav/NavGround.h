#pragma once
// Exact heights of the walkable boxes a nav mesh was built from.
#include "engine/nav/NavBox.h"

#include <optional>
#include <vector>

namespace lineup {

/// The mesh's own heights are rounded to its cell height; agents stand on these instead.
class NavGround
{
public:
	/// Replaces the boxes. Only box faces at most `maxSlope` degrees from horizontal count as ground.
	void Reset(std::vector<NavBox> boxes, float maxSlope);
	void Clear() { Reset({}, 0.0f); }

	/// The walkable top surface at (x, z) closest in height to `nearY`, if one lies within
	/// `tolerance` of it.
	std::optional<float> HeightAt(float x, float z, float nearY, float tolerance) const;
	/// The same answer, bit for bit, starting from `hint`: a box index the caller keeps between
	/// calls (-1 at first), which this sets to the box that answered. A point well inside a box with
	/// the world's axes whose footprint no other box's reaches is answered by that box alone, so a
	/// walker on such ground skips the search of its cell.
	std::optional<float> HeightAt(float x, float z, float nearY, float tolerance, int& hint) const;

private:
	int CellIndex(int cx, int cz) const { return cz * mColumns + cx; }

	std::vector<NavBox> mBoxes;
	/// Per box: whether its axes are the world's, and then the top every column through it has.
	struct Upright
	{
		bool upright = false;
		float top = 0.0f;
	};
	std::vector<Upright> mUpright;
	/// Per box: for a box with the world's axes whose bounds no other box's overlap (in x and z),
	/// half extents less a margin (a point within them lies in this box's grid cells and far enough
	/// from every other box for their tests to miss it); negative otherwise, so no point passes.
	struct Alone
	{
		float halfX = -1.0f;
		float halfZ = -1.0f;
	};
	std::vector<Alone> mAlone;
	float mMinNormalY = 1.0f;
	// Uniform grid over the boxes' footprints: for each cell, the boxes overlapping it.
	float mCellSize = 8.0f;
	Vec2 mOrigin{0.0f};
	int mColumns = 0;
	int mRows = 0;
	std::vector<int> mCellStart; ///< mColumns * mRows + 1 offsets into mCellBoxes
	std::vector<int> mCellBoxes;
};

} // namespace lineup
