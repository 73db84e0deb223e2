#pragma once
// Kept blocks for objects made and freed in play: each size class holds the blocks freed to it and
// hands them out again, so a level that makes and frees objects (spawned units, falling cubes, the
// physics library's records of them) stops asking the C heap once it has been this busy. New blocks
// are cut from chunks that grow with the thread's use, so a level that only makes objects asks the C
// heap about once per doubling of its memory rather than once per block.
//
// The sanitizer build takes each block from the C heap on its own, so the sanitizer still sees each
// block's bounds; a kept block is poisoned there until it is handed out again, so a use after free
// is still caught (until the block is reused), and a second free aborts. The lists are per thread,
// and a block must be freed on the thread that made it: Trim gives a kept block it cannot place in
// its own thread's chunks back to the C heap as one taken on its own. The engine runs a world on
// one thread.
#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define LINEUP_POOL_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LINEUP_POOL_SANITIZED 1
#endif
#endif
#ifndef LINEUP_POOL_SANITIZED
#define LINEUP_POOL_SANITIZED 0
#endif

namespace lineup {

namespace blockpool {

/// Requests up to this many bytes are kept by size class (16-byte steps); larger ones go straight to
/// the C heap.
inline constexpr size_t kLargestKept = 4096;
/// Alignment of every block.
inline constexpr size_t kAlignment = 16;
/// New blocks are cut from chunks (every build but the sanitizer's).
inline constexpr bool kCutsChunks = !LINEUP_POOL_SANITIZED;

/// A block of at least `bytes` (16-byte aligned). Never null: throws std::bad_alloc.
void* Allocate(size_t bytes);
/// Gives back a block from Allocate with the same `bytes`. Null is ignored.
void Free(void* block, size_t bytes) noexcept;
/// Gives up this thread's kept blocks (a world going away calls it): every block taken on its own
/// goes back to the C heap, and every chunk whose blocks are all kept leaves the lists whole, kept
/// as a spare for the next world's new blocks (up to 256 MiB of them; beyond that it goes back to the
/// C heap too). Blocks of a chunk still partly in use stay on the lists.
void Trim() noexcept;

struct Stats
{
	size_t keptBlocks = 0; ///< blocks waiting in this thread's lists
	size_t keptBytes = 0;
	size_t chunks = 0;     ///< chunks held
	size_t chunkBytes = 0;
	size_t spareBytes = 0; ///< wholly free chunks kept for new blocks
	uint64_t fresh = 0;    ///< new blocks handed out (cut from a chunk or taken on their own)
	uint64_t reused = 0;   ///< blocks handed out again from the lists
};
/// This thread's lists, for tests and benchmarks.
Stats ThisThread() noexcept;

} // namespace blockpool

/// A standard allocator over the block pool, for the lists every object carries (its components,
/// its children): a freed object's list storage serves the next object's.
template <class T>
struct PoolAllocator
{
	using value_type = T;
	PoolAllocator() noexcept = default;
	template <class U>
	PoolAllocator(const PoolAllocator<U>&) noexcept {}
	T* allocate(size_t n) { return static_cast<T*>(blockpool::Allocate(n * sizeof(T))); }
	void deallocate(T* p, size_t n) noexcept { blockpool::Free(p, n * sizeof(T)); }
	template <class U>
	bool operator==(const PoolAllocator<U>&) const noexcept { return true; }
	static_assert(alignof(T) <= blockpool::kAlignment, "the pool's blocks are 16-byte aligned");
};

/// Class-level allocation from the block pool: `struct X : PooledAllocation { ... }`. Derived classes
/// are allocated at their own size (sized delete through a virtual destructor passes it).
struct PooledAllocation
{
	static void* operator new(size_t bytes) { return blockpool::Allocate(bytes); }
	static void operator delete(void* p, size_t bytes) noexcept { blockpool::Free(p, bytes); }
	// Over-aligned classes keep the C++ heap's aligned forms.
	static void* operator new(size_t bytes, std::align_val_t a) { return ::operator new(bytes, a); }
	static void operator delete(void* p, size_t, std::align_val_t a) noexcept { ::operator delete(p, a); }
};

} // namespace lineup
