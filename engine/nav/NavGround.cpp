#include "engine/nav/NavGround.h"
#include "engine/core/Trig.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lineup {

void NavGround::Reset(std::vector<NavBox> boxes, float maxSlope)
{
	mBoxes = std::move(boxes);
	// A small tolerance keeps a face of exactly maxSlope walkable, as Recast does.
	mMinNormalY = Cos(maxSlope * kDegToRad) - 1e-4f;
	mColumns = mRows = 0;
	mCellStart.assign(1, 0);
	mCellBoxes.clear();
	mUpright.assign(mBoxes.size(), Upright{});
	mAlone.assign(mBoxes.size(), Alone{});
	if (mBoxes.empty())
		return;
	// A box with the world's axes has the same top in every column through it (the slab test's
	// sums with zero products leave its centre height as it is), so a lookup only tests the
	// footprint. The top is taken from the general test itself.
	static constexpr Vec3 kWorldAxes[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
	for (size_t i = 0; i < mBoxes.size(); ++i)
	{
		const NavBox& b = mBoxes[i];
		if (std::memcmp(b.axis, kWorldAxes, sizeof kWorldAxes) != 0 || !std::isfinite(b.center.x + b.center.y + b.center.z)
			|| !std::isfinite(b.halfExtents.x + b.halfExtents.y + b.halfExtents.z))
			continue;
		mUpright[i].upright = true;
		if (const std::optional<NavBox::Column> column = b.ColumnAt(b.center.x, b.center.z))
			mUpright[i].top = column->top;
	}

	Vec3 lo(1e30f), hi(-1e30f);
	std::vector<Vec3> mins(mBoxes.size()), maxs(mBoxes.size());
	for (size_t i = 0; i < mBoxes.size(); ++i)
	{
		mBoxes[i].Bounds(mins[i], maxs[i]);
		lo = glm::min(lo, mins[i]);
		hi = glm::max(hi, maxs[i]);
	}
	mOrigin = Vec2(lo.x, lo.z);
	// Cells of a few agent steps: a lookup tests only the handful of boxes near the agent. The grid
	// grows coarser for huge levels so it never holds more than about 64k cells.
	const float width = hi.x - lo.x;
	const float depth = hi.z - lo.z;
	mCellSize = std::max({8.0f, width / 256.0f, depth / 256.0f});
	mColumns = std::max(1, static_cast<int>(std::ceil(width / mCellSize)));
	mRows = std::max(1, static_cast<int>(std::ceil(depth / mCellSize)));

	auto cellRange = [&](size_t i, int& x0, int& x1, int& z0, int& z1) {
		x0 = std::clamp(static_cast<int>((mins[i].x - mOrigin.x) / mCellSize), 0, mColumns - 1);
		x1 = std::clamp(static_cast<int>((maxs[i].x - mOrigin.x) / mCellSize), 0, mColumns - 1);
		z0 = std::clamp(static_cast<int>((mins[i].z - mOrigin.y) / mCellSize), 0, mRows - 1);
		z1 = std::clamp(static_cast<int>((maxs[i].z - mOrigin.y) / mCellSize), 0, mRows - 1);
	};
	std::vector<int> counts(static_cast<size_t>(mColumns) * mRows, 0);
	for (size_t i = 0; i < mBoxes.size(); ++i)
	{
		int x0, x1, z0, z1;
		cellRange(i, x0, x1, z0, z1);
		for (int z = z0; z <= z1; ++z)
			for (int x = x0; x <= x1; ++x)
				++counts[CellIndex(x, z)];
	}
	mCellStart.assign(counts.size() + 1, 0);
	for (size_t c = 0; c < counts.size(); ++c)
		mCellStart[c + 1] = mCellStart[c] + counts[c];
	mCellBoxes.assign(mCellStart.back(), 0);
	std::vector<int> fill(mCellStart.begin(), mCellStart.end() - 1);
	for (size_t i = 0; i < mBoxes.size(); ++i)
	{
		int x0, x1, z0, z1;
		cellRange(i, x0, x1, z0, z1);
		for (int z = z0; z <= z1; ++z)
			for (int x = x0; x <= x1; ++x)
				mCellBoxes[fill[CellIndex(x, z)]++] = static_cast<int>(i);
	}

	// Boxes standing alone: every box whose bounds overlap box i's shares one of its cells. The
	// margin, a thousandth of the cell and of the box's place and size, is far above the roundings of
	// the tests it stands for (a point's cell index, other boxes' footprint and column tests).
	if (1.0f < mMinNormalY)
		return; // no face with the world's axes is ground
	for (size_t i = 0; i < mBoxes.size(); ++i)
	{
		if (!mUpright[i].upright)
			continue;
		int x0, x1, z0, z1;
		cellRange(i, x0, x1, z0, z1);
		bool alone = true;
		for (int z = z0; z <= z1 && alone; ++z)
			for (int x = x0; x <= x1 && alone; ++x)
			{
				const int cell = CellIndex(x, z);
				for (int k = mCellStart[cell]; k < mCellStart[cell + 1] && alone; ++k)
				{
					const size_t j = static_cast<size_t>(mCellBoxes[k]);
					const bool apart = maxs[j].x <= mins[i].x || mins[j].x >= maxs[i].x || maxs[j].z <= mins[i].z || mins[j].z >= maxs[i].z;
					alone = j == i || apart;
				}
			}
		if (!alone)
			continue;
		const NavBox& b = mBoxes[i];
		const float margin = 1e-3f * (mCellSize + std::fabs(b.center.x) + std::fabs(b.center.z) + b.halfExtents.x + b.halfExtents.z);
		mAlone[i] = Alone{b.halfExtents.x - margin, b.halfExtents.z - margin};
	}
}

std::optional<float> NavGround::HeightAt(float x, float z, float nearY, float tolerance, int& hint) const
{
	if (hint >= 0 && static_cast<size_t>(hint) < mBoxes.size())
	{
		const NavBox& box = mBoxes[hint];
		const Alone& alone = mAlone[hint];
		// Not a number fails both tests, as does every point of a box that is not alone.
		if (std::fabs(x - box.center.x) < alone.halfX && std::fabs(z - box.center.z) < alone.halfZ)
		{
			// The search's answer where this box is the only one holding the point.
			const float top = mUpright[hint].top;
			if (std::fabs(top - nearY) <= tolerance)
				return top;
			return std::nullopt;
		}
	}
	hint = -1;
	const std::optional<float> answer = HeightAt(x, z, nearY, tolerance);
	// The next call tries the box standing alone that holds this point, if one does (at most one).
	if (mColumns > 0)
	{
		const int cx = static_cast<int>(std::floor((x - mOrigin.x) / mCellSize));
		const int cz = static_cast<int>(std::floor((z - mOrigin.y) / mCellSize));
		if (cx >= 0 && cz >= 0 && cx < mColumns && cz < mRows)
		{
			const int cell = CellIndex(cx, cz);
			for (int k = mCellStart[cell]; k < mCellStart[cell + 1]; ++k)
			{
				const int i = mCellBoxes[k];
				if (std::fabs(x - mBoxes[i].center.x) < mAlone[i].halfX && std::fabs(z - mBoxes[i].center.z) < mAlone[i].halfZ)
				{
					hint = i;
					break;
				}
			}
		}
	}
	return answer;
}

std::optional<float> NavGround::HeightAt(float x, float z, float nearY, float tolerance) const
{
	if (mColumns == 0)
		return std::nullopt;
	const int cx = static_cast<int>(std::floor((x - mOrigin.x) / mCellSize));
	const int cz = static_cast<int>(std::floor((z - mOrigin.y) / mCellSize));
	if (cx < 0 || cz < 0 || cx >= mColumns || cz >= mRows)
		return std::nullopt;
	const int cell = CellIndex(cx, cz);
	std::optional<float> best;
	float bestGap = tolerance;
	for (int k = mCellStart[cell]; k < mCellStart[cell + 1]; ++k)
	{
		const int i = mCellBoxes[k];
		const NavBox& box = mBoxes[i];
		float top;
		const float dx = x - box.center.x, dz = z - box.center.z;
		if (mUpright[i].upright && std::isfinite(dx + dz))
		{
			// The general test's answer for such a box: inside the footprint, the kept top, facing up.
			if (std::fabs(dx) >= box.halfExtents.x || std::fabs(dz) >= box.halfExtents.z || 1.0f < mMinNormalY)
				continue;
			top = mUpright[i].top;
		}
		else
		{
			const std::optional<NavBox::Column> column = box.ColumnAt(x, z);
			if (!column || column->topNormalY < mMinNormalY)
				continue;
			top = column->top;
		}
		const float gap = std::fabs(top - nearY);
		if (gap <= bestGap)
		{
			bestGap = gap;
			best = top;
		}
	}
	return best;
}

} // namespace lineup
