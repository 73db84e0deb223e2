#pragma once
// The path search's open list: a plain ordered list of cell numbers, kept in blocks.
#include <cstddef>
#include <limits>
#include <vector>

namespace lineup {

/// Behaves exactly as one list in which a cell is inserted before the first entry whose current
/// cost is strictly greater than its own (else at the end) and the front is taken off; the costs
/// are read at each insertion, so an entry whose cell got cheaper since it was listed compares with
/// its new cost. Costs may only fall between Clear() calls.
///
/// Because costs only fall, any cost once read is an upper bound of the current one. Each entry
/// keeps the cost it was last read at, and each block of entries an upper bound of those: a block
/// whose bound is not above the new cost holds no greater entry and is skipped whole, and within a
/// block only an entry whose kept cost is above the new one has its current cost read (and kept).
/// An insertion thus reads a few bounds and a short run of one block instead of every entry before
/// its place. Memory is kept across Clear() calls.
class CellOpenList
{
public:
	void Clear();
	bool Empty() const { return mSize == 0; }
	size_t Size() const { return mSize; }
	/// Takes the first entry off. The list must not be empty.
	int PopFront();
	/// Inserts `cell` of cost `cost`; `costOf(cell)` gives any listed cell's current cost.
	template <class CostOf>
	void Insert(int cell, float cost, CostOf&& costOf);
	/// The entries in order.
	void CopyTo(std::vector<int>& out) const;

private:
	static constexpr size_t kBlock = 64;
	struct Entry
	{
		int cell;
		float cost; ///< an upper bound of the cell's current cost
	};
	struct Block
	{
		std::vector<Entry> cells;
		float bound = -std::numeric_limits<float>::infinity(); ///< no entry costs more
	};
	void Append(int cell, float cost);
	void Split(size_t block);
	Block TakeSpare();

	std::vector<Block> mBlocks;
	std::vector<Block> mSpare;
	size_t mFront = 0; ///< entries of the first block before this one are gone
	size_t mSize = 0;
};

template <class CostOf>
void CellOpenList::Insert(int cell, float cost, CostOf&& costOf)
{
	for (size_t b = 0; b < mBlocks.size(); ++b)
	{
		Block& block = mBlocks[b];
		if (!(block.bound > cost))
			continue;
		float exact = -std::numeric_limits<float>::infinity();
		for (size_t i = b == 0 ? mFront : 0; i < block.cells.size(); ++i)
		{
			Entry& e = block.cells[i];
			if (e.cost > cost)
			{
				e.cost = costOf(e.cell);
				if (e.cost > cost)
				{
					block.cells.insert(block.cells.begin() + static_cast<std::ptrdiff_t>(i), Entry{cell, cost});
					++mSize;
					if (block.cells.size() >= 2 * kBlock)
						Split(b);
					return;
				}
			}
			if (e.cost > exact)
				exact = e.cost;
		}
		block.bound = exact;
	}
	Append(cell, cost);
}

} // namespace lineup
