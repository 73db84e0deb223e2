// The block pool: freed blocks served again by size class, chunks given back once all their blocks
// are free, large chunks aligned for huge pages, objects and components made in a freed one's block starting from their source's state,
// frees and remakes within one frame, and a world's kept blocks going back to the C heap with it.
#include "engine/content/Fields.h"
#include "engine/core/BlockPool.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace lineup {
namespace {

TEST(BlockPool, AFreedBlockServesTheNextRequestOfItsSizeClassOnly)
{
	struct Case
	{
		size_t freed;
		size_t asked;
		bool reused;
	};
	const Case cases[] = {
		{24, 24, true},   // same size
		{17, 32, true},   // one 16-byte class: 17..32
		{32, 33, false},  // the next class up
		{48, 16, false},  // a smaller class never takes a larger block
		{4096, 4096, true},  // the largest kept size
		{4097, 4097, false}, // beyond it: straight to the C heap
	};
	for (const Case& c : cases)
	{
		blockpool::Trim();
		void* first = blockpool::Allocate(c.freed);
		blockpool::Free(first, c.freed);
		const uint64_t reusedBefore = blockpool::ThisThread().reused;
		void* second = blockpool::Allocate(c.asked);
		// (The C heap may hand a block it got back out again too: the pool's own count tells.)
		EXPECT_EQ(blockpool::ThisThread().reused - reusedBefore, c.reused ? 1u : 0u) << c.freed << " then " << c.asked;
		if (c.reused)
		{
			EXPECT_EQ(second, first);
		}
		// A block from the lists is usable over the whole of the size asked.
		std::memset(second, 0xab, c.asked);
		blockpool::Free(second, c.asked);
	}
	blockpool::Trim();
	EXPECT_EQ(blockpool::ThisThread().keptBlocks, 0u);
}

TEST(BlockPool, AChunkGoesBackOnlyOnceEveryBlockCutFromItIsKept)
{
	blockpool::Trim();
	const blockpool::Stats start = blockpool::ThisThread();
	void* a = blockpool::Allocate(64);
	void* b = blockpool::Allocate(64);
	blockpool::Free(a, 64);
	blockpool::Trim();
	if (blockpool::kCutsChunks)
	{
		// `b` holds the chunk: `a`'s block stays on the list and is the next one handed out.
		EXPECT_EQ(blockpool::ThisThread().chunks, start.chunks + 1);
		EXPECT_EQ(blockpool::ThisThread().keptBlocks, start.keptBlocks + 1);
		void* again = blockpool::Allocate(64);
		EXPECT_EQ(again, a);
		blockpool::Free(again, 64);
	}
	else
	{
		EXPECT_EQ(blockpool::ThisThread().keptBlocks, start.keptBlocks);
	}
	blockpool::Free(b, 64);
	blockpool::Trim();
	EXPECT_EQ(blockpool::ThisThread().chunks, start.chunks);
	EXPECT_EQ(blockpool::ThisThread().keptBlocks, start.keptBlocks);
}

/// A tuning field, state of its own, a list and a tag set while in play.
class Occupant : public Component
{
public:
	int tuned = 0;
	int state = 0;
	std::vector<int> log;
	bool started = false;
	int updates = 0;
	void Reflect(Fields& f) override
	{
		f("tuned", tuned);
		f.State("state", state);
	}
	void Start() override { started = true; }
	void Update() override { ++updates; }
};

struct PooledObjects : testing::Test
{
	World world{ProjectSettings::Defaults()};
	GameObject* source = nullptr;

	void SetUp() override
	{
		source = &world.scene().CreateObject("Source");
		source->SetLayer(3);
		source->AddComponent<Occupant>().tuned = 7;
		world.Frame(1.0f / 60.0f);
	}
	GameObject& Copy() { return world.scene().Clone(*source, Vec3(1.0f, 2.0f, 3.0f), kIdentityQuat); }
	/// Leaves state of every kind on a copy: fields, name, tag, layer, a child, an inactive flag.
	static void Dirty(GameObject& o)
	{
		Occupant& c = *o.GetComponent<Occupant>();
		c.tuned = 70;
		c.state = 99;
		c.log.assign(40, 1);
		o.SetName("A much longer name than the source's, off the small-string room");
		o.SetTag(Tag("Dirty"));
		o.SetLayer(5);
		o.scene().CreateObject("Child", &o);
		o.transform().SetLocalScale(Vec3(4.0f));
	}
};

TEST_F(PooledObjects, AnObjectMadeInAFreedBlockStartsFromItsSourceNotFromTheLastOccupant)
{
	GameObject& first = Copy();
	const Occupant* firstComponent = first.GetComponent<Occupant>();
	const ObjectRef firstRef(first);
	Dirty(first);
	world.scene().Destroy(first);
	world.Frame(1.0f / 60.0f);
	ASSERT_EQ(firstRef, nullptr);

	GameObject& second = Copy();
	const Occupant& c = *second.GetComponent<Occupant>();
	// The freed blocks are the ones reused (the point of the pool) ...
	EXPECT_EQ(&second, &first);
	EXPECT_EQ(&c, firstComponent);
	// ... yet nothing of the last occupant is left, and the old handle still reads empty.
	EXPECT_EQ(firstRef, nullptr);
	EXPECT_EQ(c.tuned, 7);
	EXPECT_EQ(c.state, 0);
	EXPECT_TRUE(c.log.empty());
	EXPECT_FALSE(c.IsStarted());
	EXPECT_EQ(second.Name(), "Source");
	EXPECT_TRUE(second.GetTag().IsEmpty());
	EXPECT_EQ(second.Layer(), 3);
	EXPECT_TRUE(second.transform().Children().empty());
	EXPECT_EQ(second.Components().size(), 1u);
	EXPECT_EQ(second.transform().LocalScale(), Vec3(1.0f));
	EXPECT_EQ(second.transform().Position(), Vec3(1.0f, 2.0f, 3.0f));
	EXPECT_FALSE(second.IsDestroyed());
	EXPECT_EQ(world.scene().FindWithTag(Tag("Dirty")), nullptr);
	world.Frame(1.0f / 60.0f);
	EXPECT_TRUE(c.started);
	EXPECT_EQ(c.updates, 1);
}

/// Destroys its target and makes a copy of the source in its place, inside the frame's Update pass.
class Replacer : public Component
{
public:
	ObjectRef target;
	GameObject* source = nullptr;
	bool immediate = false;
	ObjectRef made;
	void Update() override
	{
		GameObject* t = target.Get();
		if (t == nullptr)
			return;
		if (immediate)
			scene().DestroyImmediate(*t);
		else
			scene().Destroy(*t);
		made = ObjectRef(scene().Clone(*source, Vec3(0.0f), kIdentityQuat));
		target = made;
	}
};

TEST_F(PooledObjects, DestroyingAndRemakingInOneFrameRunsEachObjectsHooksOnce)
{
	for (const bool immediate : {false, true})
	{
		SCOPED_TRACE(immediate ? "destroyed at once" : "destroyed at the end of the frame");
		GameObject& driver = world.scene().CreateObject("Driver");
		Replacer& r = driver.AddComponent<Replacer>();
		r.source = source;
		r.immediate = immediate;
		r.target = ObjectRef(Copy());
		world.Frame(1.0f / 60.0f); // the first copy starts; the Replacer's first Update replaces it
		for (int frame = 0; frame < 5; ++frame)
		{
			const ObjectRef before = r.made;
			world.Frame(1.0f / 60.0f);
			// The one replaced this frame is gone, its handle empty, even where its block went to the
			// copy made in its place.
			EXPECT_EQ(before, nullptr);
			ASSERT_NE(r.made, nullptr);
			// A copy made in the Update pass starts in the next frame and is updated from then on.
			const Occupant& made = *r.made->GetComponent<Occupant>();
			EXPECT_FALSE(made.started);
			EXPECT_EQ(made.updates, 0);
			EXPECT_EQ(made.tuned, 7);
		}
		const ObjectRef last = r.made;
		world.scene().DestroyImmediate(driver);
		if (last != nullptr)
			world.scene().DestroyImmediate(*last.Get());
	}
}

TEST(BlockPool, LargeChunksStartOnAHugePageBoundaryAndGoBackWhole)
{
	if (!blockpool::kCutsChunks)
		GTEST_SKIP() << "the sanitizer build takes every block from the C heap on its own";
	blockpool::Trim();
	constexpr size_t kBlock = blockpool::kLargestKept;
	constexpr size_t kHugePage = size_t(2) << 20;
	std::vector<void*> blocks;
	size_t largeChunks = 0;
	// Chunks double up to megabytes: 12 MiB of blocks reach chunks of 2 MiB and more.
	while (blocks.size() * kBlock < (size_t(12) << 20))
	{
		const blockpool::Stats before = blockpool::ThisThread();
		void* block = blockpool::Allocate(kBlock);
		const blockpool::Stats after = blockpool::ThisThread();
		blocks.push_back(block);
		std::memset(block, 0x5a, kBlock);
		// A new chunk's first block is the chunk's start.
		if (after.chunks == before.chunks + 1 && after.chunkBytes - before.chunkBytes >= kHugePage)
		{
			++largeChunks;
			EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kHugePage, 0u) << "chunk of " << after.chunkBytes - before.chunkBytes << " bytes";
		}
	}
	EXPECT_GE(largeChunks, 1u);
	for (void* block : blocks)
		blockpool::Free(block, kBlock);
	blockpool::Trim();
	EXPECT_EQ(blockpool::ThisThread().chunks, 0u);
	EXPECT_EQ(blockpool::ThisThread().keptBlocks, 0u);
}

TEST(BlockPoolWorld, AWorldTornDownGivesItsKeptBlocksBack)
{
	blockpool::Trim();
	{
		World world{ProjectSettings::Defaults()};
		for (int i = 0; i < 20; ++i)
			world.scene().CreateObject("Made").AddComponent<Occupant>().log.assign(10, i);
		world.Frame(1.0f / 60.0f);
		world.scene().DestroyAllExceptPersistent();
		EXPECT_GE(blockpool::ThisThread().keptBlocks, 40u); // objects and components at least
	}
	EXPECT_EQ(blockpool::ThisThread().keptBlocks, 0u);
	EXPECT_EQ(blockpool::ThisThread().keptBytes, 0u);
	EXPECT_EQ(blockpool::ThisThread().chunks, 0u);
}

} // namespace
} // namespace lineup
