#pragma once
// A fixed-capacity two-dimensional array of cell values, allocated once.
#include <cassert>
#include <cstddef>
#include <memory>

namespace lineup {

/// `Columns` × `Rows` values indexed [x, y], allocated when constructed and never reallocated. Values
/// start value-initialised (0, false). Indices must lie inside the capacity (asserted).
template <class T, int Columns, int Rows>
class CellGrid
{
public:
	static constexpr int kColumns = Columns;
	static constexpr int kRows = Rows;

	CellGrid() : mCells(std::make_unique<T[]>(static_cast<size_t>(Columns) * Rows)) {}

	T& operator()(int x, int y)
	{
		assert(x >= 0 && x < Columns && y >= 0 && y < Rows);
		return mCells[static_cast<size_t>(x) * Rows + static_cast<size_t>(y)];
	}
	const T& operator()(int x, int y) const
	{
		assert(x >= 0 && x < Columns && y >= 0 && y < Rows);
		return mCells[static_cast<size_t>(x) * Rows + static_cast<size_t>(y)];
	}
	/// Sets the first `columns` columns' first `rows` rows to `value`.
	void Fill(const T& value, int columns = Columns, int rows = Rows)
	{
		for (int x = 0; x < columns; ++x)
		{
			T* column = &mCells[static_cast<size_t>(x) * Rows];
			for (int y = 0; y < rows; ++y)
				column[y] = value;
		}
	}

private:
	std::unique_ptr<T[]> mCells;
};

} // namespace lineup
