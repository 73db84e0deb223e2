// Ray casts, line casts and box sweeps.
#include "PhysicsFixture.h"

namespace lineup::testing {
namespace {

// Three targets stacked on the y axis, each on its own layer: the hero's trigger from 0 to 2, the
// ground's top at 0 and the deep slab's top at -5. A ray straight down can thus be told apart by
// name, by mask and by distance. Tests find the slabs again by their root names.
class Queries : public PhysicsScene
{
protected:
	GameObject* hero = nullptr;

	void SetUp() override
	{
		// Has to come first: it makes the world that the boxes below are created in.
		PhysicsScene::SetUp();
		Ground();
		Box("Deep", {0, -5.5f, 0}, {20, 1, 20}, kDeepLayer); // top at y = -5
		// The hero's trigger spans y 0..2, so (0, 1, 0) lies inside it.
		hero = &Box("Hero", {0, 1, 0}, {1, 2, 1}, kHeroLayer, true);
		// Brings the poses into the physics world without running a step, so the tests start from
		// the scene exactly as placed.
		physics().SyncTransforms();
	}
};

// Sets one bit per layer number, so layers 8 and 10 set 0x100 and 0x400. Numbers must stay in
// 0..31, as a wider shift of a 32-bit value is undefined.
LayerMask Mask(std::initializer_list<int> layers)
{
	LayerMask m;
	for (int l : layers)
		m.bits |= 1u << l;
	return m;
}

TEST_F(Queries, RaycastDistances)
{
	struct Case
	{
		const char* what;
		Vec3 origin;
		Vec3 direction;
		float maxDistance;
		LayerMask mask;
		const char* hit; ///< null: no hit
		float distance;
	};
	// Distances are in world units whatever the direction's length: from y = 1 the ground is 1
	// away even with a direction of length 2. The deep slab is 1 + 5 = 6 away.
	const Case cases[] = {
		{"from inside the hero to the ground", {0, 1, 0}, {0, -1, 0}, 999, LayerMask::All(), "Ground", 1.0f},
		{"direction of any length", {0, 1, 0}, {0, -2, 0}, 999, LayerMask::All(), "Ground", 1.0f},
		{"too short", {0, 1, 0}, {0, -1, 0}, 0.5f, LayerMask::All(), nullptr, 0},
		{"masked to the deep slab", {0, 1, 0}, {0, -1, 0}, 999, Mask({kDeepLayer}), "Deep", 6.0f},
		{"own collider is not hit from inside", {0, 1, 0}, {0, -1, 0}, 999, Mask({kHeroLayer}), nullptr, 0},
		{"triggers are hit from outside", {0, 3, 0}, {0, -1, 0}, 999, Mask({kHeroLayer}), "Hero", 1.0f},
		{"sideways past everything", {0, 10, 0}, {1, 0, 0}, 999, LayerMask::All(), nullptr, 0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		const auto hit = physics().Raycast(c.origin, c.direction, c.maxDistance, c.mask);
		// Stops on a mismatch, so past the check below both the hit and the expected name exist.
		ASSERT_EQ(hit.has_value(), c.hit != nullptr);
		if (!hit)
			continue;
		EXPECT_EQ(hit->collider->gameObject().Name(), c.hit);
		EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
		EXPECT_NEAR(glm::length(hit->point - (c.origin + glm::normalize(c.direction) * c.distance)), 0.0f, 1e-4f);
		// Holds because each expected hit is on a top face; a case that hits a side would need its
		// own normal.
		EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
	}
}

// No sync is called between a switch and the query after it: both the collider's own switch and
// the object's active flag must count at once.
TEST_F(Queries, SwitchedOffCollidersAreNotHit)
{
	GameObject& ground = *world->scene().FindRoot("Ground");
	ground.GetComponent<BoxCollider>()->SetEnabled(false);
	auto hit = physics().Raycast({0, 1, 0}, {0, -1, 0}, 999, LayerMask::All());
	ASSERT_TRUE(hit);
	EXPECT_EQ(hit->collider->gameObject().Name(), "Deep");

	ground.GetComponent<BoxCollider>()->SetEnabled(true);
	world->scene().FindRoot("Deep")->SetActive(false);
	// Starts at the ground slab's underside, so only the deep slab could be met below.
	EXPECT_FALSE(physics().Raycast({0, -1, 0}, {0, -1, 0}, 999, LayerMask::All()));
	hit = physics().Raycast({0, 1, 0}, {0, -1, 0}, 999, LayerMask::All());
	ASSERT_TRUE(hit);
	EXPECT_EQ(hit->collider->gameObject().Name(), "Ground");
}

TEST_F(Queries, QueriesSeeMovedCollidersAfterASync)
{
	GameObject& ground = *world->scene().FindRoot("Ground");
	ground.transform().SetPosition({0, -0.25f, 0}); // top at 0.25
	physics().SyncTransforms();
	const auto hit = physics().Raycast({0, 1, 0}, {0, -1, 0}, 999, Mask({kGroundLayer}));
	ASSERT_TRUE(hit);
	// Measured from y = 1 to the raised top at 0.25; the old pose would give 1.
	EXPECT_NEAR(hit->distance, 0.75f, 1e-4f);
}

TEST_F(Queries, Linecast)
{
	EXPECT_TRUE(physics().Linecast({0, 1, 0}, {0, -0.1f, 0}));
	EXPECT_FALSE(physics().Linecast({0, 1, 0}, {0, 0.1f, 0})) << "starts inside the hero, ends above the ground";
	// The ground is masked out, and the deep slab's top at -5 lies far beyond the line's end.
	EXPECT_FALSE(physics().Linecast({0, 1, 0}, {0, -0.1f, 0}, Mask({kHeroLayer, kDeepLayer})));
	EXPECT_TRUE(physics().Linecast({3, 10, 0}, {3, -6, 0}, Mask({kDeepLayer})));
}

using BoxCasts = PhysicsScene;

TEST_F(BoxCasts, FindsATriggerAheadAtTheRightDistance)
{
	struct Case
	{
		const char* what;
		float boxYaw;     ///< degrees
		float heading;    ///< degrees; the sweep goes along (sin h, 0, cos h)
		float targetYaw;  ///< the target sits 5 units along the heading
		float distance;
	};
	// Square on, the gap is 5 less two half sizes of 0.5, so 4. A box turned by 45 degrees leads
	// with a corner 0.707 from its centre, which leaves 4.5 - 0.707 = 3.793 to the target's face.
	const Case cases[] = {
		{"straight", 0, 0, 0, 4.0f},
		{"box turned 45 degrees", 45, 0, 0, 4.5f - 0.5f * std::sqrt(2.0f)},
		{"turned with the heading", 30, 30, 30, 4.0f},
		{"turned with the heading, far", 200, 200, 200, 4.0f},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		// Clears the previous case's boxes, which would otherwise stay in the path of later
		// sweeps.
		Restart();
		const Vec3 dir(std::sin(c.heading * kDegToRad), 0, std::cos(c.heading * kDegToRad));
		GameObject& person = Box("Person", dir * 5.0f + Vec3(0, 0.5f, 0), {1, 1, 1}, kPeopleLayer, true);
		person.transform().SetEulerAngles({0, c.targetYaw, 0});
		Box("Bystander", {0, 0.5f, 2}, {1, 1, 1}, kHeroLayer, true); // in the way on an excluded layer
		Steps(1);
		const auto hit = physics().BoxCast({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, dir, EulerToQuat({0, c.boxYaw, 0}), 999, Mask({kPeopleLayer}));
		ASSERT_TRUE(hit);
		EXPECT_EQ(hit->object, &person);
		EXPECT_EQ(&hit->collider->gameObject(), &person);
		EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
	}
}

TEST_F(BoxCasts, ExcludedLayerIsSweptThrough)
{
	Box("Person", {0, 0.5f, 5}, {1, 1, 1}, kPeopleLayer, true);
	Box("Wall", {0, 0.5f, 2}, {1, 1, 1}, kHeroLayer);
	Steps(1);
	// Goes through the wall and stops at the person: 5 - 0.5 - 0.5 = 4. With the hero layer in the
	// mask, the wall stops it at 2 - 0.5 - 0.5 = 1.
	const auto through = physics().BoxCast({0, 0.5f, 0}, Vec3(0.5f), {0, 0, 1}, kIdentityQuat, 999, Mask({kPeopleLayer}));
	ASSERT_TRUE(through);
	EXPECT_NEAR(through->distance, 4.0f, 1e-3f);
	const auto stopped = physics().BoxCast({0, 0.5f, 0}, Vec3(0.5f), {0, 0, 1}, kIdentityQuat, 999, Mask({kPeopleLayer, kHeroLayer}));
	ASSERT_TRUE(stopped);
	EXPECT_EQ(stopped->object->Name(), "Wall");
	EXPECT_NEAR(stopped->distance, 1.0f, 1e-3f);
	// The person is 4 away, beyond a reach of 3.5, and the wall is not in the mask.
	EXPECT_FALSE(physics().BoxCast({0, 0.5f, 0}, Vec3(0.5f), {0, 0, 1}, kIdentityQuat, 3.5f, Mask({kPeopleLayer})));
}

// An overlap at the start stops the sweep only if the other box lies ahead along the direction;
// otherwise a box resting on the ground or touching a neighbour could never move off.
TEST_F(BoxCasts, StartOverlapCountsOnlyAhead)
{
	Ground();
	Box("Far", {0, 0.5f, 5}, {1, 1, 1}, kPeopleLayer, true);
	Box("Behind", {0, 0.5f, -0.8f}, {1, 1, 1}, kPeopleLayer, true);
	Box("Beside", {0.9f, 0.5f, 0}, {1, 1, 1}, kPeopleLayer, true);
	Steps(1);
	const LayerMask mask = Mask({kPeopleLayer, kGroundLayer});
	// The box sinks 0.1 into the ground and overlaps the ones behind and beside: none of them stops it.
	auto hit = physics().BoxCast({0, 0.4f, 0}, Vec3(0.5f), {0, 0, 1}, kIdentityQuat, 999, mask);
	ASSERT_TRUE(hit);
	EXPECT_EQ(hit->object->Name(), "Far");
	EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);

	// Spans z from 0.3 to 1.3 and so overlaps the swept box, which reaches 0.5. It wins over the
	// far box with a distance of exactly 0.
	GameObject& ahead = Box("Ahead", {0.2f, 0.5f, 0.8f}, {1, 1, 1}, kPeopleLayer, true);
	Steps(1);
	hit = physics().BoxCast({0, 0.4f, 0}, Vec3(0.5f), {0, 0, 1}, kIdentityQuat, 999, mask);
	ASSERT_TRUE(hit);
	EXPECT_EQ(hit->object, &ahead);
	EXPECT_EQ(hit->distance, 0.0f);
}

TEST_F(BoxCasts, HitObjectIsTheBodyOfTheCollider)
{
	GameObject& person = world->scene().CreateObject("Person");
	person.SetLayer(kPeopleLayer);
	person.transform().SetPosition({0, 0, 5});
	// Kinematic, so the step before the sweep does not let the person fall.
	Body(person, true);
	GameObject& hitbox = Box("Hitbox", {0, 0.5f, 5}, {1, 1, 1}, kPeopleLayer, true);
	// The hitbox was placed in world space before it got its parent, and the expected distance of
	// 4 relies on it staying at z = 5.
	hitbox.SetParent(&person);
	Steps(1);
	const auto hit = physics().BoxCast({0, 0.5f, 0}, Vec3(0.5f), {0, 0, 1}, kIdentityQuat, 999, Mask({kPeopleLayer}));
	ASSERT_TRUE(hit);
	EXPECT_EQ(&hit->collider->gameObject(), &hitbox);
	// The collider names the part that was touched, while the object is the parent that carries
	// the body. Without a body, as in the tests above, the object is the collider's own.
	EXPECT_EQ(hit->object, &person);
	EXPECT_NEAR(hit->distance, 4.0f, 1e-3f);
}

} // namespace
} // namespace lineup::testing
