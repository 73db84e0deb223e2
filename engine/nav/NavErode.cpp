#include "engine/nav/NavErode.h"

#include <Recast.h>
#include <RecastAlloc.h>

#include <cstdint>
#include <cstring>
#include <memory>

namespace lineup {

namespace {

/// The span in direction `dir` of span `i` in column (x, y), or -1 when they are not connected.
inline int Neighbour(const rcCompactHeightfield& chf, int x, int y, int i, int dir)
{
	const rcCompactSpan& s = chf.spans[i];
	if (rcGetCon(s, dir) == RC_NOT_CONNECTED)
		return -1;
	return static_cast<int>(chf.cells[(x + rcGetDirOffsetX(dir)) + (y + rcGetDirOffsetY(dir)) * chf.width].index) + rcGetCon(s, dir);
}

} // namespace

bool ErodeSmallRadius(rcCompactHeightfield& chf, int radius, const int32_t* known)
{
	if (radius != 1 && radius != 2)
		return false;
	const int w = chf.width;
	const int h = chf.height;
	const size_t spans = static_cast<size_t>(chf.spanCount);
	// A mark per span and, for radius 2 without the links given, its four neighbours as found by
	// the first pass; from Recast's allocator, as the rest of the build's arrays.
	const size_t links = radius == 2 && known == nullptr ? 4 * spans : 0;
	const std::unique_ptr<void, void (*)(void*)> work(rcAlloc(links * sizeof(int32_t) + spans + 1, RC_ALLOC_TEMP), &rcFree);
	if (work == nullptr)
		return false;
	int32_t* found = static_cast<int32_t*>(work.get());
	unsigned char* marked = reinterpret_cast<unsigned char*>(found + links);
	const unsigned char* areas = chf.areas;
	if (known != nullptr)
	{
		for (size_t i = 0; i < spans; ++i)
		{
			const int32_t* n = known + 4 * i;
			marked[i] = n[0] < 0 || n[1] < 0 || n[2] < 0 || n[3] < 0 || areas[i] == RC_NULL_AREA || areas[n[0]] == RC_NULL_AREA
				|| areas[n[1]] == RC_NULL_AREA || areas[n[2]] == RC_NULL_AREA || areas[n[3]] == RC_NULL_AREA;
		}
	}
	else
	{
		std::memset(marked, 0, spans);
		for (int y = 0; y < h; ++y)
			for (int x = 0; x < w; ++x)
			{
				const rcCompactCell& c = chf.cells[x + y * w];
				for (int i = static_cast<int>(c.index), end = static_cast<int>(c.index + c.count); i < end; ++i)
				{
					int walkable = 0;
					for (int dir = 0; dir < 4; ++dir)
					{
						const int n = Neighbour(chf, x, y, i, dir);
						if (links != 0)
							found[4 * i + dir] = n;
						if (n >= 0 && areas[n] != RC_NULL_AREA)
							++walkable;
					}
					if (walkable != 4 || areas[i] == RC_NULL_AREA)
						marked[i] = 1;
				}
			}
	}
	const int32_t* next = known != nullptr ? known : found;
	if (radius == 1)
	{
		for (size_t i = 0; i < spans; ++i)
			if (marked[i] != 0)
				chf.areas[i] = RC_NULL_AREA;
		return true;
	}
	// Recast's diagonals: through the side neighbour in `dir`, then that span's neighbour in the
	// next direction of its pass (-x then -y, -y then +x, +x then +y, +y then -x). A span left
	// unmarked has all four neighbours, so every link followed here exists.
	constexpr int kTurn[4] = {3, 0, 1, 2};
	for (int i = 0; i < chf.spanCount; ++i)
	{
		if (chf.areas[i] == RC_NULL_AREA)
			continue;
		bool drop = marked[i] != 0;
		for (int dir = 0; dir < 4 && !drop; ++dir)
		{
			const int n = next[4 * i + dir];
			drop = marked[n] != 0 || marked[next[4 * n + kTurn[dir]]] != 0;
		}
		// Marks stay as they are: the spans dropped here spread nothing.
		if (drop)
			chf.areas[i] = RC_NULL_AREA;
	}
	return true;
}

} // namespace lineup
