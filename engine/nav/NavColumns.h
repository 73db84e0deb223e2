#pragma once
// The solid spans of the nav mesh's voxel grid, and the compact heightfield made from them. Internal
// to engine/nav.
#include <cstddef>
#include <cstdint>
#include <vector>

struct rcCompactHeightfield;

namespace lineup {

/// Columns of solid spans, filled and then compacted as Recast's rcAddSpan,
/// rcFilterLowHangingWalkableObstacles, rcFilterWalkableLowHeightSpans and
/// rcBuildCompactHeightfield do, to the same compact heightfield bit for bit. Recast keeps each
/// column as a list of spans taken from pools and walks the grid once per step; here the spans sit
/// in one array, the two filters and the count are one walk and each span's links are packed once.
class NavColumns
{
public:
	/// Empties the grid and makes it `width` x `height` columns.
	void Reset(int width, int height);

	/// rcAddSpan: the solid [smin, smax) in column (x, z) (bounds not checked), merged with every
	/// span it overlaps or touches; where the merged top is within `mergeThreshold` of a merged
	/// span's top, the larger area of the two stays.
	void Add(int x, int z, unsigned smin, unsigned smax, unsigned char area, int mergeThreshold)
	{
		const size_t column = static_cast<size_t>(x) + static_cast<size_t>(z) * static_cast<size_t>(mWidth);
		int32_t& first = mFirst[column];
		if (first >= 0)
		{
			Merge(column, smin, smax, area, mergeThreshold);
			return;
		}
		// Most columns hold a single box's span.
		first = static_cast<int32_t>(mSpans.size());
		mSpans.push_back(Span{static_cast<uint16_t>(smin), static_cast<uint16_t>(smax), -1, area});
	}

	/// Drops walkable marks as the two filters do (a span within `walkableClimb` above a walkable
	/// one becomes walkable, then a span with less than `walkableHeight` free above it does not
	/// stay walkable) and fills `chf` (fresh from rcAllocCompactHeightfield) with the free space
	/// above each walkable span and its links to the four sides. False without memory.
	bool BuildCompact(int walkableHeight, int walkableClimb, const float* bmin, const float* bmax, float cs, float ch,
		rcCompactHeightfield& chf);

	/// After BuildCompact: each compact span's neighbour in each of the four directions, by its index
	/// in the compact heightfield, -1 where it has none (4 per span, in Recast's direction order).
	const int32_t* Links() const { return mLinks.data(); }

private:
	void Merge(size_t column, unsigned smin, unsigned smax, unsigned char area, int mergeThreshold);

	struct Span
	{
		uint16_t smin;
		uint16_t smax;
		int32_t next; ///< the next span up the column, -1 at the top
		uint8_t area;
	};
	int mWidth = 0;
	int mHeight = 0;
	std::vector<int32_t> mFirst; ///< per column its lowest span, -1 when empty
	std::vector<Span> mSpans;
	// The compact heightfield as it is worked out, before it is packed into Recast's arrays.
	std::vector<uint32_t> mCellFirst;
	std::vector<uint8_t> mCellCount;
	std::vector<int32_t> mLinks;
};

} // namespace lineup
