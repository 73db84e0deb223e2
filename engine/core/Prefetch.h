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
	// GCC counts a prefetch as no effect at all: a function or lambda holding only prefetches is
	// taken for pure and its calls dropped (a pass's "ask ahead" helper then vanishes whole). The
	// empty statement, which emits nothing, is an effect it keeps.
	asm volatile("" : : "r"(address));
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

/// Asks for every cache line of the `Size` bytes from `address`, as PrefetchLines does, with the
/// number of lines known at compile time: the first byte of each 64 from the start, and the last.
/// The loop unrolls into plain prefetches; a loop left holding only prefetches is dropped by GCC.
template <size_t Size>
inline void PrefetchSpan(const void* address)
{
	static_assert(Size > 0);
	const char* at = static_cast<const char*>(address);
	for (size_t k = 0; k < Size; k += 64)
		Prefetch(at + k);
	if ((Size - 1) % 64 != 0)
		Prefetch(at + Size - 1);
}

/// How many elements ahead a pass asks for the memory of the one it will reach: far enough to hide
/// a miss behind the work on the elements between, near enough that the lines are still there.
inline constexpr size_t kPrefetchAhead = 8;

/// The fewest elements for which the passes that asked nothing ahead until GCC's dropping of their
/// prefetches was undone (the contact delivery, the sync's passes over the bodies) ask ahead: a
/// shorter pass's records stay in the caches from step to step, and asking only costs instructions
/// (crowd of 200: 1.1 % more of them, and no time gained).
inline constexpr size_t kAskAheadFrom = 1024;

} // namespace lineup
