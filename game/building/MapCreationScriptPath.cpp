// The path search on the cell map: FindPath and FindThePath.
#include "game/building/MapCreationScript.h"

#include <cassert>

namespace lineup {

std::optional<int> MapCreationScript::Search(int start, int endZ)
{
	const int w = Width();
	const int h = Height();
	valuedMap.Fill(kUnreached, w, h);
	mExpandedAt.Fill(-1.0f, w, h);
	const int sx = start / v;
	const int sy = start % v;
	valuedMap(sx, sy) = map(sx, sy) != -1 ? attackTime : 0.0f;
	auto costOf = [this](int cell) { return valuedMap(cell / v, cell % v); };
	mOpen.Clear();
	mOpen.Insert(start, valuedMap(sx, sy), costOf);

	std::optional<int> goal;
	while (!mOpen.Empty())
	{
		// The head leaves the list first: insertions never compare with it, and it is removed at
		// the end of its expansion anyway.
		const int head = mOpen.PopFront();
		cX = head / v;
		cY = head % v;
		const float cur = valuedMap(cX, cY);
		if (mExpandedAt(cX, cY) == cur)
			continue; // expanded at this cost already: every neighbour is at least as cheap now
		mExpandedAt(cX, cY) = cur;
		int found = -1;
		for (int i = -1; i <= 1; ++i)
			for (int j = -1; j <= 1; ++j)
			{
				if (i == 0 && j == 0)
					continue;
				const int nx = cX + i;
				const int ny = cY + j;
				if (nx < 0 || nx >= w || ny < 0 || ny >= h)
					continue;
				const int target = map(nx, ny);
				float cost;
				if (i == 0 || j == 0)
				{
					if (ColorIsBanned(target))
						continue;
					const float extra = target == -1 ? 0.0f : attackTime;
					cost = (cur + extra) + movingTime;
				}
				else
				{
					// The two cells beside a diagonal step: it never cuts past a wall's corner.
					const int along = map(cX, cY + j);
					const int across = map(cX + i, cY);
					if (ColorIsBanned(target) || ColorIsBanned(along) || ColorIsBanned(across))
						continue;
					const float extra = target == -1 && along == -1 && across == -1 ? 0.0f : attackTime;
					cost = (cur + extra) + movingTime * kDiagonal;
				}
				if (cost < valuedMap(nx, ny))
				{
					valuedMap(nx, ny) = cost;
					pathMap(nx, ny) = head;
					mOpen.Insert(nx * v + ny, cost, costOf);
					if (ny >= endZ)
						found = nx * v + ny;
				}
			}
		if (found != -1)
		{
			goal = found;
			break;
		}
	}
	mOpen.CopyTo(openedCellsList);
	return goal;
}

std::optional<float> MapCreationScript::FindPath(int startCell, int endZ)
{
	if (!IsInsideCell(startCell))
		return std::nullopt;
	const std::optional<int> goal = Search(startCell, endZ);
	if (!goal)
		return std::nullopt;
	return valuedMap(*goal / v, *goal % v);
}

std::optional<std::vector<int>> MapCreationScript::FindThePath(int startCell, int endZ, int borders)
{
	if (!IsInsideCell(startCell) || borders < 0)
		return std::nullopt;
	if (endZ >= Height())
		endZ = Height() - 1;
	const int x0 = startCell / v;
	const int y0 = startCell % v;
	int shift = 0;
	if (borders > 0)
	{
		float best = kUnreached;
		for (int i = -borders; i <= borders; ++i)
		{
			if (x0 + i < 0 || x0 + i >= Width())
				continue;
			const std::optional<float> c = FindPath((x0 + i) * v + y0, endZ);
			if (!c)
				return std::nullopt;
			if (*c < best)
			{
				best = *c;
				shift = i;
			}
		}
	}
	const int s = (x0 + shift) * v + y0;
	const std::optional<int> goal = Search(s, endZ);
	if (!goal)
		return std::nullopt;
	std::vector<int> way{*goal};
	int cell = *goal;
	// Every parent was reached more cheaply than its child, so the walk ends at the start.
	const size_t limit = static_cast<size_t>(Width()) * static_cast<size_t>(Height());
	while (cell != s)
	{
		cell = pathMap(cell / v, cell % v);
		way.push_back(cell);
		if (way.size() > limit)
		{
			assert(!"the parents of a search form a loop");
			return std::nullopt;
		}
	}
	return way;
}

} // namespace lineup
