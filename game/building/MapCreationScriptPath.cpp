// The path search on the cell map: FindPath and FindThePath.
#include "game/building/MapCreationScript.h"

#include <cassert>

namespace lineup {

void MapCreationScript::InsertOpen(int cell)
{
	// Before the first waiting entry (the head is never compared) whose cost is strictly greater;
	// equal costs keep their order of arrival. The costs are read now, so an entry whose cell got
	// cheaper since it was listed compares with its new cost.
	const float cost = valuedMap(cell / v, cell % v);
	for (size_t i = mOpenHead + 1; i < openedCellsList.size(); ++i)
	{
		const int other = openedCellsList[i];
		if (valuedMap(other / v, other % v) > cost)
		{
			openedCellsList.insert(openedCellsList.begin() + static_cast<std::ptrdiff_t>(i), cell);
			return;
		}
	}
	openedCellsList.push_back(cell);
}

std::optional<int> MapCreationScript::Search(int start, int endZ)
{
	// Expanded entries stay in front of mOpenHead until the search ends, so removing the head costs
	// nothing; they are dropped before returning, leaving the list as the plain list would be.
	openedCellsList.clear();
	mOpenHead = 0;
	const int w = Width();
	const int h = Height();
	valuedMap.Fill(kUnreached, w, h);
	const int sx = start / v;
	const int sy = start % v;
	valuedMap(sx, sy) = map(sx, sy) != -1 ? attackTime : 0.0f;
	openedCellsList.push_back(start);

	std::optional<int> goal;
	while (mOpenHead < openedCellsList.size())
	{
		const int head = openedCellsList[mOpenHead];
		cX = head / v;
		cY = head % v;
		const float cur = valuedMap(cX, cY);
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
					InsertOpen(nx * v + ny);
					if (ny >= endZ)
						found = nx * v + ny;
				}
			}
		++mOpenHead;
		if (found != -1)
		{
			goal = found;
			break;
		}
	}
	openedCellsList.erase(openedCellsList.begin(), openedCellsList.begin() + static_cast<std::ptrdiff_t>(mOpenHead));
	mOpenHead = 0;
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
