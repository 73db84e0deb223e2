/*
 * Keeps cells with their costs in a row of blocks, taken from the front and appended at the back.
 * Emptied blocks go to a spare list for reuse, and `mFront` counts the entries already taken from
 * the first block.
 */
#include "game/building/CellOpenList.h"

#include <cassert>

namespace lineup {

void CellOpenList::Clear()
{
	for (Block& b : mBlocks)
		mSpare.push_back(std::move(b));
	mBlocks.clear();
	mFront = 0;
	mSize = 0;
}

CellOpenList::Block CellOpenList::TakeSpare()
{
	if (mSpare.empty())
		return Block();
	Block b = std::move(mSpare.back());
	mSpare.pop_back();
	b.cells.clear();
	b.bound = -std::numeric_limits<float>::infinity();
	return b;
}

int CellOpenList::PopFront()
{
	assert(mSize > 0);
	Block& first = mBlocks.front();
	const int cell = first.cells[mFront++].cell;
	--mSize;
	if (mFront == first.cells.size())
	{
		mSpare.push_back(std::move(first));
		mBlocks.erase(mBlocks.begin());
		mFront = 0;
	}
	return cell;
}

void CellOpenList::Append(int cell, float cost)
{
	// A fresh block starts with a bound of minus infinity, so its first finite cost always
	// replaces it.
	if (mBlocks.empty() || mBlocks.back().cells.size() >= kBlock)
		mBlocks.push_back(TakeSpare());
	Block& last = mBlocks.back();
	last.cells.push_back(Entry{cell, cost});
	if (cost > last.bound)
		last.bound = cost;
	++mSize;
}

void CellOpenList::Split(size_t block)
{
	Block upper = TakeSpare();
	Block& lower = mBlocks[block];
	const size_t half = lower.cells.size() / 2;
	upper.cells.assign(lower.cells.begin() + static_cast<std::ptrdiff_t>(half), lower.cells.end());
	lower.cells.resize(half);
	// Both halves keep the old bound: still no lower than any cost inside, though perhaps no
	// longer tight.
	upper.bound = lower.bound;
	// With 8 entries and `mFront` 5, half is 4: the lower four are all taken, and `mFront` becomes
	// 1 in the upper block.
	if (block == 0 && mFront >= half)
	{
		// Only gone entries stay below: drop the lower half.
		mFront -= half;
		mSpare.push_back(std::move(lower));
		mBlocks[0] = std::move(upper);
		return;
	}
	mBlocks.insert(mBlocks.begin() + static_cast<std::ptrdiff_t>(block) + 1, std::move(upper));
}

void CellOpenList::CopyTo(std::vector<int>& out) const
{
	out.clear();
	out.reserve(mSize);
	for (size_t b = 0; b < mBlocks.size(); ++b)
		for (size_t i = b == 0 ? mFront : 0; i < mBlocks[b].cells.size(); ++i)
			out.push_back(mBlocks[b].cells[i].cell);
}

} // namespace lineup
