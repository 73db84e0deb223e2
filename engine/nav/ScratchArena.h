#pragma once
// Memory for one nav mesh build's Recast arrays. Internal to engine/nav.
//
// A build makes and frees a few hundred arrays (heightfield pools, the compact heightfield, region,
// contour and mesh work arrays), some of them megabytes. From the C heap, each large one is a fresh
// mapping whose pages the kernel clears and faults in at first touch, at every level change. Here
// they are cut in turn from one kept buffer: a free of the newest block gives its room back at once
// (Recast frees its work arrays mostly in reverse order), the rest comes back when the build ends.
// The buffer keeps the size of the largest build so far, up to a bound; a build past the bound cuts
// the rest from extra buffers that go back to the C heap when it ends.
//
// The sanitizer build takes each block from the C heap on its own, so the sanitizer still sees each
// block's bounds.
#include "engine/core/BlockPool.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lineup {

class ScratchArena
{
public:
	/// Alignment of every block (what the C heap gives Recast otherwise).
	static constexpr size_t kAlignment = 16;
	/// The first buffer's size, and the least any buffer grows by.
	static constexpr size_t kMinBuffer = size_t{1} << 20;

	/// `keepLimit`: the most bytes kept between builds.
	explicit ScratchArena(size_t keepLimit) : mKeepLimit(keepLimit) {}
	~ScratchArena();
	ScratchArena(const ScratchArena&) = delete;
	ScratchArena& operator=(const ScratchArena&) = delete;

	/// A block of at least `bytes`; null when the C heap has no room (Recast checks).
	void* Allocate(size_t bytes) noexcept;
	/// Gives back a block from Allocate. Null is ignored.
	void Free(void* block) noexcept;
	/// Ends a build: every block must have been given back. Keeps one buffer as large as the largest
	/// use so far (up to the bound) and gives the others back.
	void Reset() noexcept;
	/// Gives every buffer back to the C heap.
	void Release() noexcept;

	struct Stats
	{
		size_t liveBlocks = 0;
		size_t peakBytes = 0; ///< the most bytes in use at once since the last Reset
		size_t keptBytes = 0; ///< bytes held in buffers
		size_t buffers = 0;
	};
	Stats GetStats() const noexcept;

private:
	struct Buffer
	{
		unsigned char* base = nullptr;
		size_t size = 0;
		size_t top = 0;               ///< bytes cut so far
		size_t last = kNone;          ///< offset of the newest block's header
	};
	static constexpr size_t kNone = ~size_t{0};

	Buffer* Grow(size_t need) noexcept;
	static void PopFreed(Buffer& b) noexcept;

	std::vector<Buffer> mBuffers;
	size_t mKeepLimit;
	size_t mInUse = 0;
	size_t mPeak = 0;
	size_t mLargestUse = 0;
	size_t mLive = 0;
};

} // namespace lineup
