#include "engine/nav/NavColumns.h"

#include <Recast.h>
#include <RecastAlloc.h>

#include <algorithm>
#include <cstdlib>

namespace lineup {

void NavColumns::Reset(int width, int height)
{
	mWidth = width;
	mHeight = height;
	mFirst.assign(static_cast<size_t>(width) * static_cast<size_t>(height), -1);
	mSpans.clear();
	// Room for a span per column, what most levels' ground makes, so the array seldom grows.
	mSpans.reserve(mFirst.size());
}

void NavColumns::Merge(size_t column, unsigned smin, unsigned smax, unsigned char area, int mergeThreshold)
{
	const int32_t added = static_cast<int32_t>(mSpans.size());
	int32_t cur = mFirst[column];
	// The span below the new one (-1: the new one goes first); merged spans leave the column and
	// their places are not reused (a build adds each column's spans once).
	int32_t below = -1;
	while (cur >= 0)
	{
		const Span& c = mSpans[static_cast<size_t>(cur)];
		if (c.smin > smax)
			break;
		if (c.smax < smin)
		{
			below = cur;
			cur = c.next;
			continue;
		}
		smin = std::min<unsigned>(smin, c.smin);
		smax = std::max<unsigned>(smax, c.smax);
		if (std::abs(static_cast<int>(smax) - static_cast<int>(c.smax)) <= mergeThreshold)
			area = std::max(area, c.area);
		cur = c.next;
		if (below >= 0)
			mSpans[static_cast<size_t>(below)].next = cur;
		else
			mFirst[column] = cur;
	}
	mSpans.push_back(Span{static_cast<uint16_t>(smin), static_cast<uint16_t>(smax), cur, area});
	if (below >= 0)
		mSpans[static_cast<size_t>(below)].next = added;
	else
		mFirst[column] = added;
}

bool NavColumns::BuildCompact(int walkableHeight, int walkableClimb, const float* bmin, const float* bmax, float cs, float ch,
	rcCompactHeightfield& chf)
{
	constexpr int kMaxHeight = 0xffff;
	const int w = mWidth;
	const int h = mHeight;
	const size_t cellCount = static_cast<size_t>(w) * static_cast<size_t>(h);

	chf.width = w;
	chf.height = h;
	chf.walkableHeight = walkableHeight;
	chf.walkableClimb = walkableClimb;
	chf.maxRegions = 0;
	for (int i = 0; i < 3; ++i)
	{
		chf.bmin[i] = bmin[i];
		chf.bmax[i] = bmax[i];
	}
	chf.bmax[1] += walkableHeight * ch;
	chf.cs = cs;
	chf.ch = ch;
	// Room for every solid span: the walkable ones are counted on the way, and nothing reads past
	// spanCount.
	const size_t room = std::max<size_t>(mSpans.size(), 1);
	chf.cells = static_cast<rcCompactCell*>(rcAlloc(sizeof(rcCompactCell) * cellCount, RC_ALLOC_PERM));
	chf.spans = static_cast<rcCompactSpan*>(rcAlloc(sizeof(rcCompactSpan) * room, RC_ALLOC_PERM));
	chf.areas = static_cast<unsigned char*>(rcAlloc(room, RC_ALLOC_PERM));
	if (chf.cells == nullptr || chf.spans == nullptr || chf.areas == nullptr)
		return false;
	rcCompactCell* const cells = chf.cells;
	rcCompactSpan* const spans = chf.spans;
	unsigned char* const areas = chf.areas;
	uint32_t* const cellFirst = (mCellFirst.resize(cellCount), mCellFirst.data());
	uint8_t* const cellCounts = (mCellCount.resize(cellCount), mCellCount.data());
	const Span* const solid = mSpans.data();

	// One walk of the columns: the two filters in their order (each reads only its own column), then
	// each walkable span's free space, all four sides unlinked. A column with solid spans but none
	// walkable still takes the running index.
	constexpr unsigned kUnlinked = 0xffffffu;
	uint32_t index = 0;
	for (size_t column = 0; column < cellCount; ++column)
	{
		const int32_t first = mFirst[column];
		if (first < 0)
		{
			cellFirst[column] = 0;
			cellCounts[column] = 0;
			cells[column].index = 0;
			cells[column].count = 0;
			continue;
		}
		const uint32_t start = index;
		const Span& only = solid[first];
		if (only.next < 0)
		{
			// One solid span: the low-hanging filter has nothing below it to go by.
			if (kMaxHeight - static_cast<int>(only.smax) > walkableHeight && only.area != RC_NULL_AREA)
			{
				rcCompactSpan& out = spans[index];
				out.y = only.smax;
				out.reg = 0;
				out.con = kUnlinked;
				out.h = std::min(kMaxHeight - static_cast<int>(only.smax), 0xff);
				areas[index] = only.area;
				++index;
			}
		}
		else
		{
			bool belowWalkable = false;
			uint8_t belowArea = RC_NULL_AREA;
			int belowTop = 0;
			for (int32_t i = first; i >= 0;)
			{
				Span& s = mSpans[static_cast<size_t>(i)];
				const bool walkable = s.area != RC_NULL_AREA;
				if (!walkable && belowWalkable && std::abs(static_cast<int>(s.smax) - belowTop) <= walkableClimb)
					s.area = belowArea;
				belowWalkable = walkable;
				belowArea = s.area;
				belowTop = s.smax;
				i = s.next;
			}
			for (int32_t i = first; i >= 0;)
			{
				const Span& s = solid[i];
				const int bot = s.smax;
				const int top = s.next >= 0 ? solid[s.next].smin : kMaxHeight;
				if (top - bot > walkableHeight && s.area != RC_NULL_AREA)
				{
					rcCompactSpan& out = spans[index];
					out.y = static_cast<unsigned short>(std::clamp(bot, 0, 0xffff));
					out.reg = 0;
					out.con = kUnlinked;
					out.h = static_cast<unsigned>(std::clamp(top - bot, 0, 0xff));
					areas[index] = s.area;
					++index;
				}
				i = s.next;
			}
		}
		cellFirst[column] = start;
		cellCounts[column] = static_cast<uint8_t>(index - start);
		cells[column].index = start;
		cells[column].count = index - start;
	}
	chf.spanCount = static_cast<int>(index);

	// Links: in each direction the first span of the neighbouring column with the headroom in
	// common and a step within the climb, by its place in that column (columns deeper than the
	// link's 6 bits take a later span or none). Each pair of neighbouring columns is visited once,
	// from its -x or -z side, and gives the links both ways; between two columns of one span each
	// the test is the same both ways.
	constexpr int kMaxLayers = RC_NOT_CONNECTED - 1;
	mLinks.assign(4 * static_cast<size_t>(index), -1);
	int32_t* const links = mLinks.data();
	auto opens = [&](const rcCompactSpan& a, const rcCompactSpan& b) {
		const int ay = a.y;
		const int by = b.y;
		const int bot = std::max(ay, by);
		const int top = std::min(ay + static_cast<int>(a.h), by + static_cast<int>(b.h));
		return top - bot >= walkableHeight && std::abs(by - ay) <= walkableClimb;
	};
	auto link = [](rcCompactSpan& s, int dir, unsigned layer) {
		const unsigned shift = static_cast<unsigned>(dir) * 6;
		s.con = (s.con & ~(0x3fu << shift)) | (layer << shift);
	};
	// All links from the spans of column `a` in direction `dir` to column `b`.
	auto linkAll = [&](size_t a, size_t b, int dir) {
		const int first = static_cast<int>(cellFirst[b]);
		const int end = first + cellCounts[b];
		for (int i = static_cast<int>(cellFirst[a]), ie = i + cellCounts[a]; i < ie; ++i)
			for (int k = first; k < end; ++k)
				if (opens(spans[i], spans[k]))
				{
					if (k - first > kMaxLayers)
						continue;
					link(spans[i], dir, static_cast<unsigned>(k - first));
					links[4 * i + dir] = k;
					break;
				}
	};
	// dir 2 is +x (its opposite 0), dir 1 is +z (its opposite 3).
	auto pair = [&](size_t a, size_t b, int dir) {
		const uint8_t nb = cellCounts[b];
		if (nb == 0)
			return;
		if (cellCounts[a] == 1 && nb == 1)
		{
			const uint32_t si = cellFirst[a];
			const uint32_t ni = cellFirst[b];
			rcCompactSpan& s = spans[si];
			rcCompactSpan& n = spans[ni];
			if (opens(s, n))
			{
				const int back = (dir + 2) & 3;
				link(s, dir, 0);
				link(n, back, 0);
				links[4 * si + static_cast<uint32_t>(dir)] = static_cast<int32_t>(ni);
				links[4 * ni + static_cast<uint32_t>(back)] = static_cast<int32_t>(si);
			}
			return;
		}
		linkAll(a, b, dir);
		linkAll(b, a, (dir + 2) & 3);
	};
	for (int y = 0; y < h; ++y)
	{
		const size_t row = static_cast<size_t>(y) * static_cast<size_t>(w);
		for (int x = 0; x < w; ++x)
		{
			const size_t a = row + static_cast<size_t>(x);
			if (cellCounts[a] == 0)
				continue;
			if (x + 1 < w)
				pair(a, a + 1, 2);
			if (y + 1 < h)
				pair(a, a + static_cast<size_t>(w), 1);
		}
	}
	return true;
}

} // namespace lineup
