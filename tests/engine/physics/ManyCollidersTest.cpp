// Colliders added in large batches (a cell map's field) are seen by queries at once and meet
// triggers from the next step, also when some of them go again or move before the step.
#include "PhysicsFixture.h"

namespace lineup::testing {
namespace {

using ManyColliders = PhysicsScene;

TEST_F(ManyColliders, ABigBatchIsQueriedAtOnceAndMeetsTriggersInTheNextStep)
{
	// 40 x 25 unit cubes in rows, as a cell map lays them.
	std::vector<GameObject*> cubes;
	for (int x = 0; x < 40; ++x)
		for (int z = 0; z < 25; ++z)
			cubes.push_back(&Box("Cube", {static_cast<float>(x), 0.5f, static_cast<float>(z)}, {1, 1, 1}, kGroundLayer));
	// Two go again before anything steps; one of them lies under the probe below.
	world->scene().DestroyImmediate(*cubes[10 * 25 + 3]);
	world->scene().DestroyImmediate(*cubes[30 * 25 + 20]);
	// One moves away before it is ever in the world: it is found where it went, not where it was made.
	cubes[5 * 25 + 5]->transform().SetPosition({100, 0.5f, 100});

	const auto hit = physics().Raycast({10, 5, 4}, {0, -1, 0}, 10.0f);
	ASSERT_TRUE(hit.has_value());
	EXPECT_EQ(&hit->collider->gameObject(), cubes[10 * 25 + 4]);
	EXPECT_NEAR(hit->distance, 4.0f, 1e-4f);
	const auto gone = physics().Raycast({10, 5, 3}, {0, -1, 0}, 10.0f);
	EXPECT_FALSE(gone.has_value());
	const auto moved = physics().Raycast({100, 5, 100}, {0, -1, 0}, 10.0f);
	ASSERT_TRUE(moved.has_value());
	EXPECT_EQ(&moved->collider->gameObject(), cubes[5 * 25 + 5]);
	EXPECT_FALSE(physics().Raycast({5, 5, 5}, {0, -1, 0}, 10.0f).has_value());

	// A trigger over four cubes' corners meets those four in the first step.
	GameObject& probe = Box("Probe", {20.5f, 1.0f, 12.5f}, {0.5f, 0.5f, 0.5f}, kGroundLayer, true);
	auto& rec = probe.AddComponent<ContactRecorder>();
	Steps(1);
	EXPECT_EQ(rec.events.size(), 4u);
}

} // namespace
} // namespace lineup::testing
