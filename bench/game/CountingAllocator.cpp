// The C allocator interposed with counters. glibc exports its allocator under __libc_* names, so
// every call here forwards to it; the executable's definitions win over libc's for the whole process
// (shared libraries included), which is why this file must be linked into the executable itself.
#include "bench/game/CountingAllocator.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <unistd.h>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<uint64_t> gCalls{0};
std::atomic<uint64_t> gBytes{0};

void Count(size_t bytes)
{
	gCalls.fetch_add(1, std::memory_order_relaxed);
	gBytes.fetch_add(bytes, std::memory_order_relaxed);
}

} // namespace

namespace lineup {

AllocationCount AllocationsSoFar()
{
	return AllocationCount{gCalls.load(std::memory_order_relaxed), gBytes.load(std::memory_order_relaxed)};
}

} // namespace lineup

extern "C" {

void* malloc(size_t size)
{
	Count(size);
	return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
	Count(count * size);
	return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size)
{
	if (size != 0)
		Count(size);
	return __libc_realloc(p, size);
}

void free(void* p)
{
	__libc_free(p);
}

void* memalign(size_t alignment, size_t size)
{
	Count(size);
	return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
	Count(size);
	return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size)
{
	if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
		return EINVAL;
	Count(size);
	void* p = __libc_memalign(alignment, size);
	if (p == nullptr)
		return ENOMEM;
	*out = p;
	return 0;
}

void* valloc(size_t size)
{
	Count(size);
	return __libc_memalign(static_cast<size_t>(sysconf(_SC_PAGESIZE)), size);
}

void* pvalloc(size_t size)
{
	const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
	const size_t rounded = (size + page - 1) / page * page;
	Count(rounded);
	return __libc_memalign(page, rounded == 0 ? page : rounded);
}

} // extern "C"
