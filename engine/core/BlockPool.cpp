#include "engine/core/BlockPool.h"

#include <algorithm>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if LINEUP_POOL_SANITIZED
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

// New blocks are cut from chunks, each as large as all the thread's chunks before it (within these
// bounds): a world that has needed that much memory will likely need as much again, so the C heap
// is asked about once per doubling, like a growing list.
constexpr size_t kFirstChunk = size_t(64) << 10;
constexpr size_t kLargestChunk = size_t(8) << 20;
constexpr size_t kMostChunks = 256; ///< beyond this, new blocks come from the C heap one by one
// Chunks a world left wholly free are kept for the next world's new blocks, up to this much: the C
// heap hands large blocks back to the system when they are freed, and a world made after another
// would otherwise fault every page of its memory in again.
constexpr size_t kMostSpareBytes = size_t(256) << 20;
constexpr size_t kSmallestSpare = size_t(1) << 20; ///< smaller chunks go back to the C heap at once

// Chunks of this size or more are aligned to it and asked to be backed by huge pages where the system
// offers them: a level's objects spread over megabytes, and with 4 KiB pages walking them each frame
// misses the address cache far more often than the data caches.
constexpr size_t kHugePage = size_t(2) << 20;

unsigned char* NewChunkMemory(size_t size)
{
	if (size < kHugePage)
		return static_cast<unsigned char*>(::operator new(size));
	void* p = ::operator new(size, std::align_val_t(kHugePage));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
	// Only a hint: where huge pages are off the chunk is simply made of small ones.
	madvise(p, size, MADV_HUGEPAGE);
#endif
	return static_cast<unsigned char*>(p);
}

void DeleteChunkMemory(unsigned char* p, size_t size) noexcept
{
	if (size < kHugePage)
		::operator delete(p);
	else
		::operator delete(p, std::align_val_t(kHugePage));
}

struct KeptBlock
{
	KeptBlock* next;
};

// Under the address sanitizer each block is its own C heap block (the sanitizer keeps its bounds),
// and starts with a link ahead of what the caller gets: the caller's whole block is poisoned while
// it is kept (a stale call through a freed object's first word is caught too), and the leak checker
// still finds kept blocks through links it can read.
#if LINEUP_POOL_SANITIZED
constexpr size_t kLink = kAlignment;
#else
constexpr size_t kLink = 0;
#endif

struct Chunk
{
	unsigned char* begin;
	size_t size;
	size_t cut;      ///< bytes cut into blocks (the current chunk's is read from the cutting point)
	size_t keptHere; ///< Trim's scratch: bytes of its blocks on the lists
};

/// Plain data, so the lists stay usable while statics are destroyed after the thread's end.
struct Lists
{
	KeptBlock* head[kClasses];
	Chunk chunks[kMostChunks]; ///< by address
	size_t chunkCount;
	size_t chunkBytes;
	unsigned char* cut;    ///< the current chunk's next free byte
	unsigned char* cutEnd;
	unsigned char* current; ///< the current chunk's begin, or null
	Chunk spare[kMostChunks]; ///< wholly free chunks waiting to be cut again
	size_t spareCount;
	size_t spareBytes;
	size_t keptBlocks;
	size_t keptBytes;
	uint64_t fresh;
	uint64_t reused;
};

thread_local Lists tLists{};

/// Size class of a request of `bytes` (1 .. kLargestKept; 0 counts as 1).
size_t ClassOf(size_t bytes) { return bytes == 0 ? 0 : (bytes - 1) / kAlignment; }
size_t ClassBytes(size_t cls) { return (cls + 1) * kAlignment; }

Chunk* FindChunk(Lists& lists, const void* p)
{
	const auto* at = static_cast<const unsigned char*>(p);
	Chunk* end = lists.chunks + lists.chunkCount;
	Chunk* it = std::upper_bound(lists.chunks, end, at, [](const unsigned char* a, const Chunk& c) { return a < c.begin; });
	if (it == lists.chunks)
		return nullptr;
	--it;
	return at < it->begin + it->size ? it : nullptr;
}

/// Makes a new current chunk of at least `bytes`; false when the chunk table is full.
bool NewChunk(Lists& lists, size_t bytes)
{
	if (lists.chunkCount == kMostChunks)
		return false;
	size_t size = std::max(std::clamp(lists.chunkBytes, kFirstChunk, kLargestChunk), bytes);
	unsigned char* begin = nullptr;
	// A spare as large as the chunk wanted, or none: smaller ones would fill the chunk table.
	for (size_t i = lists.spareCount; i-- > 0;)
		if (lists.spare[i].size >= size)
		{
			begin = lists.spare[i].begin;
			size = lists.spare[i].size;
			lists.spareBytes -= size;
			lists.spare[i] = lists.spare[--lists.spareCount];
			break;
		}
	if (begin == nullptr)
		begin = NewChunkMemory(size);
	if (Chunk* old = lists.current == nullptr ? nullptr : FindChunk(lists, lists.current))
		old->cut = static_cast<size_t>(lists.cut - old->begin);
	Chunk* end = lists.chunks + lists.chunkCount;
	Chunk* at = std::upper_bound(lists.chunks, end, begin, [](const unsigned char* a, const Chunk& c) { return a < c.begin; });
	std::move_backward(at, end, end + 1);
	*at = Chunk{begin, size, 0, 0};
	++lists.chunkCount;
	lists.chunkBytes += size;
	lists.current = begin;
	lists.cut = begin;
	lists.cutEnd = begin + size;
	return true;
}

/// A block cut from a new chunk (or taken on its own when the chunk table is full). Kept out of
/// line: inlined, its registers made every Allocate save and restore five of them, and a level's
/// creation asks for well over a million blocks, nearly all of them from a list or the current chunk.
[[gnu::noinline]] void* BlockFromNewChunk(Lists& lists, size_t bytes)
{
	if (!NewChunk(lists, bytes))
		return ::operator new(bytes);
	void* block = lists.cut;
	lists.cut += bytes;
	return block;
}

void* FreshBlock(Lists& lists, size_t bytes)
{
	++lists.fresh;
	if (!kCutsChunks)
		return static_cast<unsigned char*>(::operator new(bytes + kLink)) + kLink;
	if (static_cast<size_t>(lists.cutEnd - lists.cut) < bytes)
		return BlockFromNewChunk(lists, bytes);
	void* block = lists.cut;
	lists.cut += bytes;
	return block;
}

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
	// The whole class size, so the block serves any later request of its class.
	return FreshBlock(lists, ClassBytes(cls));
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
#if LINEUP_POOL_SANITIZED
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
	// Which chunks hold nothing but kept blocks: those go back whole, with their blocks.
	for (size_t i = 0; i < lists.chunkCount; ++i)
	{
		Chunk& c = lists.chunks[i];
		c.keptHere = 0;
		if (c.begin == lists.current)
			c.cut = static_cast<size_t>(lists.cut - c.begin);
	}
	for (size_t cls = 0; cls < kClasses; ++cls)
		for (KeptBlock* block = lists.head[cls]; block != nullptr; block = block->next)
			if (Chunk* c = FindChunk(lists, block))
				c->keptHere += ClassBytes(cls);
	auto released = [](const Chunk& c) { return c.keptHere == c.cut; };
	lists.keptBlocks = 0;
	lists.keptBytes = 0;
	for (size_t cls = 0; cls < kClasses; ++cls)
	{
		KeptBlock** link = &lists.head[cls];
		while (KeptBlock* block = *link)
		{
			const Chunk* c = FindChunk(lists, block);
			if (c != nullptr && !released(*c))
			{
				++lists.keptBlocks;
				lists.keptBytes += ClassBytes(cls);
				link = &block->next;
				continue;
			}
			*link = block->next;
			if (c == nullptr)
			{
				POOL_UNPOISON(reinterpret_cast<unsigned char*>(block) + kLink, ClassBytes(cls));
				::operator delete(block);
			}
		}
	}
	size_t kept = 0;
	for (size_t i = 0; i < lists.chunkCount; ++i)
	{
		Chunk& c = lists.chunks[i];
		if (!released(c))
		{
			lists.chunks[kept++] = c;
			continue;
		}
		if (c.begin == lists.current)
			lists.current = lists.cut = lists.cutEnd = nullptr;
		lists.chunkBytes -= c.size;
		if (c.size >= kSmallestSpare && lists.spareCount < kMostChunks && lists.spareBytes + c.size <= kMostSpareBytes)
		{
			lists.spare[lists.spareCount++] = Chunk{c.begin, c.size, 0, 0};
			lists.spareBytes += c.size;
		}
		else
			DeleteChunkMemory(c.begin, c.size);
	}
	lists.chunkCount = kept;
}

Stats ThisThread() noexcept
{
	const Lists& lists = tLists;
	return Stats{lists.keptBlocks, lists.keptBytes, lists.chunkCount, lists.chunkBytes, lists.spareBytes, lists.fresh, lists.reused};
}

} // namespace lineup::blockpool
