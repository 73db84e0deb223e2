#include "engine/nav/ScratchArena.h"

#include <algorithm>
#include <cstdlib>

namespace lineup {

namespace {

/// Sits just before each block: where the block before it starts, and its own size.
struct BlockHeader
{
	uint64_t previous;
	uint32_t units; ///< the block's bytes with this header, in kAlignment steps
	uint32_t state;
};
static_assert(sizeof(BlockHeader) == ScratchArena::kAlignment);

constexpr uint32_t kLive = 0x6e61766cu;
constexpr uint32_t kFreed = 0x66726565u;
constexpr size_t kBufferStep = size_t{64} << 10;

size_t RoundUp(size_t bytes, size_t step) { return (bytes + step - 1) / step * step; }

} // namespace

ScratchArena::~ScratchArena() { Release(); }

ScratchArena::Buffer* ScratchArena::Grow(size_t need) noexcept
{
	size_t size = std::max(need, kMinBuffer);
	if (mBuffers.empty())
		size = std::max(size, std::min(mLargestUse, mKeepLimit));
	else
		size = std::max(size, 2 * mBuffers.back().size);
	size = RoundUp(size, kBufferStep);
	auto* base = static_cast<unsigned char*>(std::malloc(size));
	if (base == nullptr)
		return nullptr;
	mBuffers.push_back(Buffer{base, size, 0, kNone});
	return &mBuffers.back();
}

void* ScratchArena::Allocate(size_t bytes) noexcept
{
	if constexpr (!blockpool::kCutsChunks)
	{
		void* p = std::aligned_alloc(kAlignment, RoundUp(std::max<size_t>(bytes, 1), kAlignment));
		mLive += p != nullptr ? 1 : 0;
		return p;
	}
	if (bytes > (size_t{UINT32_MAX} - 1) * kAlignment)
		return nullptr;
	const size_t total = RoundUp(bytes, kAlignment) + sizeof(BlockHeader);
	Buffer* b = mBuffers.empty() ? nullptr : &mBuffers.back();
	if (b == nullptr || b->size - b->top < total)
	{
		b = Grow(total);
		if (b == nullptr)
			return nullptr;
	}
	auto* header = reinterpret_cast<BlockHeader*>(b->base + b->top);
	header->previous = b->last;
	header->units = static_cast<uint32_t>(total / kAlignment);
	header->state = kLive;
	b->last = b->top;
	b->top += total;
	mInUse += total;
	mPeak = std::max(mPeak, mInUse);
	++mLive;
	return header + 1;
}

void ScratchArena::PopFreed(Buffer& b) noexcept
{
	while (b.last != kNone)
	{
		const auto* header = reinterpret_cast<const BlockHeader*>(b.base + b.last);
		if (header->state != kFreed)
			break;
		b.top = b.last;
		b.last = header->previous;
	}
}

void ScratchArena::Free(void* block) noexcept
{
	if (block == nullptr)
		return;
	if constexpr (!blockpool::kCutsChunks)
	{
		--mLive;
		std::free(block);
		return;
	}
	auto* header = static_cast<BlockHeader*>(block) - 1;
	// A block freed twice, or one that did not come from here, is a fault to stop at.
	if (header->state != kLive)
		__builtin_trap();
	header->state = kFreed;
	mInUse -= size_t{header->units} * kAlignment;
	--mLive;
	const auto* at = reinterpret_cast<const unsigned char*>(header);
	for (auto it = mBuffers.rbegin(); it != mBuffers.rend(); ++it)
		if (at >= it->base && at < it->base + it->size)
		{
			PopFreed(*it);
			return;
		}
	__builtin_trap();
}

void ScratchArena::Reset() noexcept
{
	if (mLive != 0)
		__builtin_trap();
	mLargestUse = std::max(mLargestUse, mPeak);
	mPeak = 0;
	mInUse = 0;
	const size_t keep = RoundUp(std::min(std::max(mLargestUse, kMinBuffer), mKeepLimit), kBufferStep);
	for (size_t i = 1; i < mBuffers.size(); ++i)
		std::free(mBuffers[i].base);
	mBuffers.resize(std::min<size_t>(mBuffers.size(), 1));
	// The first buffer stays if it holds a build as large as the largest so far (within the bound);
	// else the next build makes one that does.
	if (!mBuffers.empty() && (mBuffers[0].size < keep || mBuffers[0].size > RoundUp(mKeepLimit, kBufferStep)))
		Release();
	else if (!mBuffers.empty())
	{
		mBuffers[0].top = 0;
		mBuffers[0].last = kNone;
	}
}

void ScratchArena::Release() noexcept
{
	for (const Buffer& b : mBuffers)
		std::free(b.base);
	mBuffers.clear();
	mInUse = 0;
}

ScratchArena::Stats ScratchArena::GetStats() const noexcept
{
	Stats s;
	s.liveBlocks = mLive;
	s.peakBytes = mPeak;
	s.buffers = mBuffers.size();
	for (const Buffer& b : mBuffers)
		s.keptBytes += b.size;
	return s;
}

} // namespace lineup
