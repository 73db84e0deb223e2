#pragma once
// Counts every heap allocation of the process. CountingAllocator.cpp interposes the C allocator
// (malloc, calloc, realloc and the aligned forms) in the executable it is linked into, so the count
// covers operator new and the allocations of Bullet and Detour alike; it forwards to glibc's own
// allocator.
#include <cstdint>

namespace lineup {

struct AllocationCount
{
	uint64_t calls = 0; ///< allocating calls: malloc, calloc, realloc with a size, aligned forms
	uint64_t bytes = 0; ///< bytes asked for by those calls
};

/// Allocations since the process started.
AllocationCount AllocationsSoFar();

} // namespace lineup
