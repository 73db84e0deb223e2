// Detour's kept blocks: a block handed out again holds the whole request and overlaps no block
// still in use, across sizes either side of every step of the kept sizes and beyond them.
#include "engine/nav/DetourMemory.h"

#include <recastnavigation/DetourAlloc.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace lineup::testing {
namespace {

struct Block
{
	unsigned char* p;
	size_t size;
	unsigned char fill;
};

void Fill(Block& b) { std::memset(b.p, b.fill, b.size); }

bool Intact(const Block& b)
{
	for (size_t i = 0; i < b.size; ++i)
		if (b.p[i] != b.fill)
			return false;
	return true;
}

TEST(DetourMemory, KeptBlocksHoldTheirRequestAndOverlapNone)
{
	UseKeptBlocksForDetour();
	std::vector<size_t> sizes;
	for (size_t s = 1; s <= 4200; s += (s < 64 ? 1 : 7))
		sizes.push_back(s);
	sizes.push_back(100000);
	std::vector<Block> live;
	unsigned char fill = 1;
	auto make = [&](size_t size) {
		Block b{static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM)), size, fill};
		fill = static_cast<unsigned char>(fill % 250 + 1);
		ASSERT_NE(b.p, nullptr);
		EXPECT_EQ(reinterpret_cast<uintptr_t>(b.p) % 16, 0u);
		Fill(b);
		live.push_back(b);
	};
	// Three rounds: make every size, free every other block, make every size again (the kept
	// blocks are handed out) and check all that stayed.
	for (int round = 0; round < 3; ++round)
	{
		for (size_t s : sizes)
			make(s);
		std::vector<Block> kept;
		for (size_t i = 0; i < live.size(); ++i)
		{
			ASSERT_TRUE(Intact(live[i])) << "block of " << live[i].size << " bytes overwritten";
			if (i % 2 == static_cast<size_t>(round % 2))
				dtFree(live[i].p);
			else
				kept.push_back(live[i]);
		}
		live = kept;
		// Requests a step off the freed ones' sizes, so a wrong size list shows.
		for (size_t s : sizes)
			make(s + 9);
		for (const Block& b : live)
			ASSERT_TRUE(Intact(b)) << "block of " << b.size << " bytes overwritten";
	}
	for (const Block& b : live)
		dtFree(b.p);
}

} // namespace
} // namespace lineup::testing
