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

#include <cstdio>
#include <cstdlib>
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

// Under the address sanitizer each block starts with a link of its own ahead of what the caller
// gets: the caller's whole block is poisoned while it is kept (a stale call through a freed
// object's first word is caught too), and the leak checker still finds kept blocks through links
// it can read.
#if defined(LINEUP_POOL_POISON)
constexpr size_t kLink = kAlignment;
#else
constexpr size_t kLink = 0;
#endif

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
		lists.head[cls] = block->next;
		--lists.keptBlocks;
		lists.keptBytes -= ClassBytes(cls);
		++lists.reused;
		unsigned char* user = reinterpret_cast<unsigned char*>(block) + kLink;
		POOL_UNPOISON(user, ClassBytes(cls));
		return user;
	}
	++lists.fresh;
	// The whole class size, so the block serves any later request of its class.
	return static_cast<unsigned char*>(::operator new(ClassBytes(cls) + kLink)) + kLink;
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
#if defined(LINEUP_POOL_POISON)
	if (__asan_address_is_poisoned(block))
	{
		std::fprintf(stderr, "blockpool: block %p of %zu bytes freed twice\n", block, bytes);
		std::abort();
	}
#endif
	auto* kept = reinterpret_cast<KeptBlock*>(static_cast<unsigned char*>(block) - kLink);
	kept->next = lists.head[cls];
	lists.head[cls] = kept;
	++lists.keptBlocks;
	lists.keptBytes += ClassBytes(cls);
	POOL_POISON(block, ClassBytes(cls));
}

void Trim() noexcept
{
	Lists& lists = tLists;
	for (size_t cls = 0; cls < kClasses; ++cls)
		while (KeptBlock* block = lists.head[cls])
		{
			lists.head[cls] = block->next;
			POOL_UNPOISON(reinterpret_cast<unsigned char*>(block) + kLink, ClassBytes(cls));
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
