#pragma once
// A list kept in fixed pieces from the block pool, for lists that only ever grow in play.
#include "engine/core/BlockPool.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace lineup {

/// A list of plain values kept in pieces of `kPieceSize` elements, each a block of the block pool.
/// Growing takes one more piece and moves nothing: a list that grows for good in play (the hero's
/// trail, one entry a step for the whole run) takes a pooled block now and then instead of a new
/// array from the C heap, and a copy of everything held, each time it doubles. Elements never move,
/// so references to them stay valid until clear(); reading one by index costs a shift and a mask.
template <class T, size_t kPieceSize = 256>
class PieceList
{
	static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>, "pieces are copied as bytes");
	static_assert(kPieceSize > 0 && (kPieceSize & (kPieceSize - 1)) == 0, "a power of two, so an index splits by a shift");
	static constexpr size_t kShift = std::countr_zero(kPieceSize);
	static constexpr size_t kMask = kPieceSize - 1;
	static constexpr size_t kPieceBytes = kPieceSize * sizeof(T);

public:
	using value_type = T;

	PieceList() = default;
	PieceList(const PieceList& other) { *this = other; }
	PieceList(PieceList&& other) noexcept : mPieces(std::move(other.mPieces)), mSize(std::exchange(other.mSize, 0)) { other.mPieces.clear(); ++other.mRewrites; }
	~PieceList() { Release(); }
	PieceList& operator=(const PieceList& other)
	{
		if (this == &other)
			return *this;
		clear();
		reserve(other.mSize);
		for (size_t p = 0; p * kPieceSize < other.mSize; ++p)
			std::memcpy(mPieces[p], other.mPieces[p], std::min(kPieceSize, other.mSize - p * kPieceSize) * sizeof(T));
		mSize = other.mSize;
		return *this;
	}
	PieceList& operator=(PieceList&& other) noexcept
	{
		if (this != &other)
		{
			Release();
			mPieces = std::move(other.mPieces);
			other.mPieces.clear();
			mSize = std::exchange(other.mSize, 0);
			++other.mRewrites;
		}
		return *this;
	}

	size_t size() const { return mSize; }
	bool empty() const { return mSize == 0; }
	/// Elements the pieces held now take without another.
	size_t capacity() const { return mPieces.size() * kPieceSize; }

	const T& operator[](size_t i) const { return mPieces[i >> kShift][i & kMask]; }
	/// Counts as a rewrite (see Rewrites), whether or not the element is written through.
	T& operator[](size_t i)
	{
		++mRewrites;
		return At(i);
	}
	const T& back() const { return (*this)[mSize - 1]; }
	T& back() { return (*this)[mSize - 1]; }
	/// The piece holding element `i`, and in `first` the index of its first element: elements
	/// `first` to `first + kPieceSize - 1` (those below size()) lie side by side there.
	const T* PieceOf(size_t i, size_t& first) const
	{
		first = i & ~kMask;
		return mPieces[i >> kShift];
	}

	/// Counts what may have changed elements already held: clear, assign, copies and moves into the
	/// list, and every element handed out for writing (operator[] and back() of a non-const list, its
	/// iterators). Appending does not count. A reader that keeps something worked out from the
	/// elements keeps it while this count stays, for the elements it had seen.
	uint64_t Rewrites() const { return mRewrites; }

	void push_back(const T& value)
	{
		if (mSize == capacity())
			AddPiece();
		At(mSize++) = value;
	}
	template <class... Args>
	T& emplace_back(Args&&... args)
	{
		push_back(T(std::forward<Args>(args)...));
		return At(mSize - 1);
	}
	/// Empties the list; its pieces stay for the elements that come next.
	void clear()
	{
		mSize = 0;
		++mRewrites;
	}
	/// `count` copies of `value` in place of what it held.
	void assign(size_t count, const T& value)
	{
		clear();
		reserve(count);
		for (size_t i = 0; i < count; ++i)
			At(i) = value;
		mSize = count;
	}
	/// Takes the pieces for `count` elements now.
	void reserve(size_t count)
	{
		while (capacity() < count)
			AddPiece();
	}

	bool operator==(const PieceList& other) const
	{
		if (mSize != other.mSize)
			return false;
		for (size_t i = 0; i < mSize; ++i)
			if (!((*this)[i] == other[i]))
				return false;
		return true;
	}

	template <class List, class Value>
	class Iterator
	{
	public:
		using iterator_category = std::random_access_iterator_tag;
		using value_type = T;
		using difference_type = std::ptrdiff_t;
		using pointer = Value*;
		using reference = Value&;
		Iterator() = default;
		Iterator(List* list, size_t at) : mList(list), mAt(at) {}
		reference operator*() const { return (*mList)[mAt]; }
		pointer operator->() const { return &(*mList)[mAt]; }
		reference operator[](difference_type n) const { return (*mList)[mAt + static_cast<size_t>(n)]; }
		Iterator& operator++() { ++mAt; return *this; }
		Iterator operator++(int) { Iterator old = *this; ++mAt; return old; }
		Iterator& operator--() { --mAt; return *this; }
		Iterator operator--(int) { Iterator old = *this; --mAt; return old; }
		Iterator& operator+=(difference_type n) { mAt = static_cast<size_t>(static_cast<difference_type>(mAt) + n); return *this; }
		Iterator& operator-=(difference_type n) { return *this += -n; }
		friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
		friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
		friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
		friend difference_type operator-(const Iterator& a, const Iterator& b) { return static_cast<difference_type>(a.mAt) - static_cast<difference_type>(b.mAt); }
		friend bool operator==(const Iterator& a, const Iterator& b) { return a.mAt == b.mAt; }
		friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.mAt <=> b.mAt; }

	private:
		List* mList = nullptr;
		size_t mAt = 0;
	};
	using iterator = Iterator<PieceList, T>;
	using const_iterator = Iterator<const PieceList, const T>;
	iterator begin() { return iterator(this, 0); }
	iterator end() { return iterator(this, mSize); }
	const_iterator begin() const { return const_iterator(this, 0); }
	const_iterator end() const { return const_iterator(this, mSize); }

private:
	T& At(size_t i) { return mPieces[i >> kShift][i & kMask]; }
	void AddPiece() { mPieces.push_back(static_cast<T*>(blockpool::Allocate(kPieceBytes))); }
	void Release() noexcept
	{
		for (T* piece : mPieces)
			blockpool::Free(piece, kPieceBytes);
		mPieces.clear();
		mSize = 0;
		++mRewrites;
	}

	std::vector<T*, PoolAllocator<T*>> mPieces;
	size_t mSize = 0;
	uint64_t mRewrites = 0;
};

} // namespace lineup
