#include "engine/core/BlockPool.h"

#include <cassert>

#if defined(__SANITIZE_ADDRESS__)
#define LINEUP_POOL_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LINEUP_POOL_POISON 1
#endif
#endif

#if defined(LINEUP_POOL_POISON)
#include <sanitizer/asan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace lineup::blockpool {

namespace {

constexpr size_t kClasses = kLargestKept / kAlignment;

struct KeptBlock
{
	KeptBlock* next;
};

/// Plain data, so the lists stay usable while statics are destroyed after the thread's end.
struct Lists
{
	KeptBlock* head[kClasses];
	size_t keptBlocks;
	size_t keptBytes;
	uint64_t fresh;
	uint64_t reused;
};

thread_local Lists tLists{};

/// Size class of a request of `bytes` (1 .. kLargestKept; 0 counts as 1).
size_t ClassOf(size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kAlignment; }
size_t ClassBytes(size_t cls) { return (cls + 1) * kAlignment; }

} // namespace

void* Allocate(size_t bytes)
{
	if (bytes > kLargestKept)
		return ::operator new(bytes);
	Lists& lists = tLists;
	const size_t cls = ClassOf(bytes);
	if (KeptBlock* block = lists.head[cls])
	{
		POOL_UNPOISON(block, ClassBytes(cls));
		lists.head[cls] = block->next;
		--lists.keptBlocks;
		lists.keptBytes -= ClassBytes(cls);
		++lists.reused;
		return block;
	}
	++lists.fresh;
	// The whole class size, so the block serves any later request of its class.
	return ::operator new(ClassBytes(cls));
}

void Free(void* block, size_t bytes) noexcept
{
	if (block == nullptr)
		return;
	if (bytes > kLargestKept)
	{
		::operator delete(block);
		return;
	}
	Lists& lists = tLists;
	const size_t cls = ClassOf(bytes);
	auto* kept = static_cast<KeptBlock*>(block);
	kept->next = lists.head[cls];
	lists.head[cls] = kept;
	++lists.keptBlocks;
	lists.keptBytes += ClassBytes(cls);
	POOL_POISON(kept, ClassBytes(cls));
}

void Trim() noexcept
{
	Lists& lists = tLists;
	for (size_t cls = 0; cls < kClasses; ++cls)
		while (KeptBlock* block = lists.head[cls])
		{
			POOL_UNPOISON(block, ClassBytes(cls));
			lists.head[cls] = block->next;
			::operator delete(block);
		}
	lists.keptBlocks = 0;
	lists.keptBytes = 0;
}

Stats ThisThread() noexcept
{
	const Lists& lists = tLists;
	return Stats{lists.keptBlocks, lists.keptBytes, lists.fresh, lists.reused};
}

} // namespace lineup::blockpool
