#include "engine/nav/DetourMemory.h"

#include "engine/core/BlockPool.h"

#include <DetourAlloc.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace lineup {

namespace {

/// Detour frees without a size, so each block starts with its own record of its size; the record
/// sits just before the address handed to Detour.
struct BlockRecord
{
	uint64_t bytes;
	uint64_t check;
};
static_assert(sizeof(BlockRecord) == 16 && alignof(std::max_align_t) >= 16);

constexpr uint64_t kLive = 0x6c696e652d6e6176ull;
constexpr size_t kStep = 16;
/// Blocks up to this size (record included) are kept.
constexpr size_t kLargestKept = 4096;
// The sanitizer build keeps nothing, so a use after free is still caught.
constexpr bool kKeeps = !LINEUP_POOL_SANITIZED;

/// This thread's kept blocks by size, from the C heap. Separate from the engine's block pool, whose
/// chunks place the objects' records: blocks cut there for Detour would move every record after them.
struct Kept
{
	std::vector<void*> lists[kLargestKept / kStep];
	bool alive = true;
	~Kept()
	{
		alive = false;
		for (std::vector<void*>& list : lists)
			for (void* p : list)
				std::free(p);
	}
};
thread_local Kept tKept;

void* Allocate(size_t size, dtAllocHint)
{
	const size_t bytes = (size + sizeof(BlockRecord) + kStep - 1) / kStep * kStep;
	void* block = nullptr;
	if (kKeeps && bytes <= kLargestKept && tKept.alive)
	{
		std::vector<void*>& list = tKept.lists[bytes / kStep - 1];
		if (!list.empty())
		{
			block = list.back();
			list.pop_back();
		}
	}
	if (block == nullptr)
		block = std::malloc(bytes);
	if (block == nullptr)
		return nullptr; // Detour answers a null block with a failed status.
	auto* record = static_cast<BlockRecord*>(block);
	record->bytes = bytes;
	record->check = kLive;
	return record + 1;
}

void Free(void* p)
{
	if (p == nullptr)
		return;
	BlockRecord* record = static_cast<BlockRecord*>(p) - 1;
	// A block Detour frees twice, or one it did not get from here, is a fault to stop at.
	if (record->check != kLive)
		__builtin_trap();
	record->check = 0;
	const size_t bytes = record->bytes;
	if (kKeeps && bytes <= kLargestKept && tKept.alive)
	{
		try
		{
			tKept.lists[bytes / kStep - 1].push_back(record);
			return;
		}
		catch (const std::bad_alloc&)
		{
		}
	}
	std::free(record);
}

} // namespace

void UseKeptBlocksForDetour()
{
	static const bool set = [] {
		dtAllocSetCustom(&Allocate, &Free);
		return true;
	}();
	(void)set;
}

} // namespace lineup
