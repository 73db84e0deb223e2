#pragma once
// A hint to start loading memory that a loop will read a few elements later. Passes over many
// objects (contacts, colliders, broadphase pairs) reach each object through a pointer, and on a
// large level almost every such read misses the caches: asking for them ahead overlaps the misses.
// The hint never faults, so it may name any address.

#include <cstddef>
#include <cstdint>

namespace lineup {

inline void Prefetch(const void* address)
{
#if defined(__GNUC__) || defined(__clang__)
	__builtin_prefetch(address);
#else
	(void)address;
#endif
}

/// Asks for every cache line of the `size` bytes from `address`.
inline void PrefetchLines(const void* address, size_t size)
{
	constexpr uintptr_t kLine = 64;
	const uintptr_t end = reinterpret_cast<uintptr_t>(address) + size;
	for (uintptr_t at = reinterpret_cast<uintptr_t>(address) & ~(kLine - 1); at < end; at += kLine)
		Prefetch(reinterpret_cast<const void*>(at));
}

/// How many elements ahead a pass asks for the memory of the one it will reach: far enough to hide
/// a miss behind the work on the elements between, near enough that the lines are still there.
inline constexpr size_t kPrefetchAhead = 8;

} // namespace lineup
