// The scratch memory of nav mesh builds: blocks are aligned and never overlap, however they are
// freed, the kept memory stays within its bound, and a build over memory an earlier build left
// dirty gives the same tile bytes.
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/ScratchArena.h"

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
	size_t bytes;
	unsigned char fill;
};

void ExpectIntact(const std::vector<Block>& blocks)
{
	for (const Block& b : blocks)
		for (size_t i = 0; i < b.bytes; ++i)
			if (b.p[i] != b.fill)
			{
				ADD_FAILURE() << "block of " << b.bytes << " bytes overwritten at " << i;
				return;
			}
}

TEST(ScratchArena, BlocksAreAlignedAndApartHoweverTheyAreFreed)
{
	constexpr size_t kKeep = size_t{2} << 20;
	ScratchArena arena(kKeep);
	// Small and large blocks, the large ones past the first buffer and past the kept bound.
	const size_t sizes[] = {0, 1, 15, 16, 17, 100, 4096, 200000, (size_t{1} << 20) + 3, 48, 5 << 20, 7, 300000, 33};
	for (int round = 0; round < 3; ++round)
	{
		SCOPED_TRACE(round);
		std::vector<Block> live;
		unsigned char fill = 1;
		auto add = [&](size_t bytes) {
			auto* p = static_cast<unsigned char*>(arena.Allocate(bytes));
			ASSERT_NE(p, nullptr);
			EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % ScratchArena::kAlignment, 0u);
			std::memset(p, fill, bytes);
			live.push_back({p, bytes, fill});
			fill = static_cast<unsigned char>(fill % 250 + 1);
		};
		for (size_t s : sizes)
			add(s);
		ExpectIntact(live);
		// Free the newest (its room is cut again at once), then blocks out of order, then grow again:
		// what is still held must not be handed out twice.
		arena.Free(live.back().p);
		live.pop_back();
		for (size_t i : {5u, 2u, 8u})
		{
			arena.Free(live[i].p);
			live.erase(live.begin() + static_cast<long>(i));
		}
		for (size_t s : {64u, 900000u, 24u})
			add(s);
		ExpectIntact(live);
		EXPECT_EQ(arena.GetStats().liveBlocks, live.size());
		for (auto it = live.rbegin(); it != live.rend(); ++it)
			arena.Free(it->p);
		arena.Reset();
		const ScratchArena::Stats kept = arena.GetStats();
		EXPECT_EQ(kept.liveBlocks, 0u);
		EXPECT_LE(kept.buffers, 1u);
		EXPECT_LE(kept.keptBytes, kKeep);
	}
	if constexpr (blockpool::kCutsChunks)
	{
		// The newest block's room is reused at once.
		void* a = arena.Allocate(1000);
		arena.Free(a);
		EXPECT_EQ(arena.Allocate(1000), a);
	}
}

std::vector<NavBox> Ground(float width, float depth, int steps)
{
	std::vector<NavBox> boxes;
	NavBox floor;
	floor.center = Vec3(0.0f, -0.5f, 0.0f);
	floor.halfExtents = Vec3(width * 0.5f, 0.5f, depth * 0.5f);
	boxes.push_back(floor);
	for (int i = 0; i < steps; ++i)
	{
		NavBox step;
		step.center = Vec3(-width * 0.3f + static_cast<float>(i) * 1.7f, 0.15f * static_cast<float>(i % 3 + 1), 0.3f * static_cast<float>(i));
		step.halfExtents = Vec3(0.6f, 0.15f * static_cast<float>(i % 3 + 1), 0.9f);
		boxes.push_back(step);
	}
	return boxes;
}

TEST(ScratchArena, ABuildOverDirtyScratchMemoryGivesTheSameTile)
{
	const NavSettings settings;
	NavMeshBuilder::ReleaseScratch();
	const std::vector<NavBox> small = Ground(20.0f, 12.0f, 6);
	NavTileData first = NavMeshBuilder::Build(small, settings);
	ASSERT_NE(first.data, nullptr) << first.error;
	// A larger level in between leaves its own arrays in the kept memory.
	NavTileData large = NavMeshBuilder::Build(Ground(60.0f, 50.0f, 25), settings);
	ASSERT_NE(large.data, nullptr) << large.error;
	if constexpr (blockpool::kCutsChunks)
	{
		EXPECT_GT(NavMeshBuilder::ScratchBytesKept(), 0u);
	}
	NavTileData again = NavMeshBuilder::Build(small, settings);
	ASSERT_NE(again.data, nullptr) << again.error;
	ASSERT_EQ(again.size, first.size);
	EXPECT_EQ(std::memcmp(again.data, first.data, static_cast<size_t>(first.size)), 0);
	dtFree(first.data);
	dtFree(large.data);
	dtFree(again.data);
	NavMeshBuilder::ReleaseScratch();
	EXPECT_EQ(NavMeshBuilder::ScratchBytesKept(), 0u);
}

} // namespace
} // namespace lineup::testing
