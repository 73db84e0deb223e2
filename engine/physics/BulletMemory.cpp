#include "engine/physics/BulletMemory.h"

#include "engine/core/BlockPool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdint>

namespace lineup {

namespace {

/// Bullet frees without a size, so each block starts with its own record: where the pool's block
/// begins and how large it is. The record sits just before the address handed to Bullet.
struct BlockRecord
{
	void* start;
	uint32_t bytes;
	uint32_t check;
};
static_assert(sizeof(BlockRecord) == blockpool::kAlignment);

constexpr uint32_t kLive = 0x6c696e65u;

std::atomic<size_t> gInUse{0};

void* Allocate(size_t size, int alignment)
{
	const size_t align = alignment > static_cast<int>(blockpool::kAlignment) ? static_cast<size_t>(alignment) : blockpool::kAlignment;
	const size_t bytes = size + sizeof(BlockRecord) + (align - blockpool::kAlignment);
	auto* start = static_cast<unsigned char*>(blockpool::Allocate(bytes));
	uintptr_t at = reinterpret_cast<uintptr_t>(start) + sizeof(BlockRecord);
	at = (at + align - 1) / align * align;
	auto* record = reinterpret_cast<BlockRecord*>(at - sizeof(BlockRecord));
	record->start = start;
	record->bytes = static_cast<uint32_t>(bytes);
	record->check = kLive;
	gInUse.fetch_add(1, std::memory_order_relaxed);
	return reinterpret_cast<void*>(at);
}

void Free(void* p)
{
	if (p == nullptr)
		return;
	auto* record = reinterpret_cast<BlockRecord*>(static_cast<unsigned char*>(p) - sizeof(BlockRecord));
	// A block Bullet frees twice, or one it did not get from here, is a fault to stop at.
	if (record->check != kLive)
		__builtin_trap();
	record->check = 0;
	gInUse.fetch_sub(1, std::memory_order_relaxed);
	blockpool::Free(record->start, record->bytes);
}

} // namespace

void UseBlockPoolForBullet()
{
	static const bool set = [] {
		btAlignedAllocSetCustomAligned(&Allocate, &Free);
		return true;
	}();
	(void)set;
}

size_t BulletBlocksInUse() { return gInUse.load(std::memory_order_relaxed); }

} // namespace lineup
