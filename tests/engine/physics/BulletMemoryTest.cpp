// Bullet's records of objects made and freed in play (bodies, shapes, broadphase leaves, contact
// algorithms) come back from the block pool the next time, and go back to the C heap with the world.
#include "engine/core/BlockPool.h"
#include "engine/physics/BulletMemory.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace lineup::testing {
namespace {

struct BulletMemory : PhysicsScene
{
	size_t bulletWhileLanded = 0;

	/// A falling box with a trigger child, landed on the ground and stepped on it, then freed.
	void MakeLandAndFree()
	{
		GameObject& box = Box("Faller", {0.0f, 1.0f, 0.0f}, {1, 1, 1}, kPeopleLayer);
		Body(box);
		GameObject& sensor = world->scene().CreateObject("Sensor", &box);
		sensor.SetLayer(kPeopleLayer);
		BoxCollider& trigger = sensor.AddComponent<BoxCollider>();
		trigger.size = Vec3(1.5f);
		trigger.isTrigger = true;
		Steps(40);
		bulletWhileLanded = BulletBlocksInUse();
		ASSERT_LT(box.transform().Position().y, 0.6f) << "the box should rest on the ground";
		world->scene().Destroy(box);
		Steps(1);
	}
};

TEST_F(BulletMemory, ABodyMadeAgainTakesTheBlocksOfTheOneFreedBeforeIt)
{
	Ground();
	Steps(1);
	const size_t groundOnly = BulletBlocksInUse();
	MakeLandAndFree();
	// Bullet's records of the box come from the pool (body, shapes, leaves, the contact with the ground).
	EXPECT_GT(bulletWhileLanded, groundOnly);
	const blockpool::Stats before = blockpool::ThisThread();
	MakeLandAndFree();
	MakeLandAndFree();
	const blockpool::Stats after = blockpool::ThisThread();
	EXPECT_EQ(after.fresh, before.fresh) << "a block was taken from the C heap for a box made the third time";
	EXPECT_GT(after.reused, before.reused);
}

TEST_F(BulletMemory, TheWorldsKeptBlocksGoWithIt)
{
	Ground();
	Steps(1);
	MakeLandAndFree();
	EXPECT_GT(blockpool::ThisThread().keptBlocks, 0u);
	world.reset();
	EXPECT_EQ(blockpool::ThisThread().keptBlocks, 0u);
	EXPECT_EQ(BulletBlocksInUse(), 0u) << "Bullet objects left behind by a world";
	// A world made after that builds and steps as before.
	Restart();
	Ground();
	Steps(1);
	MakeLandAndFree();
}

} // namespace
} // namespace lineup::testing
