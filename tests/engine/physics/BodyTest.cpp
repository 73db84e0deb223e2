// Rigid bodies: standing, falling, stacking, locks, kinematic switches and teleports.
#include "PhysicsFixture.h"

namespace lineup::testing {
namespace {

using Bodies = PhysicsScene;

/// Drives its body like a chaser: horizontal velocity set every step, vertical velocity kept.
class Runner : public Component
{
public:
	Vec3 velocity{0.0f};
	float lowestBeforeEdge = 1e9f;
	float highestBeforeEdge = -1e9f;
	void FixedUpdate() override
	{
		Rigidbody& rb = *gameObject().GetComponent<Rigidbody>();
		rb.SetVelocity({velocity.x, rb.Velocity().y, velocity.z});
		const Vec3 p = transform().Position();
		if (p.x < 1.0f && world().StepCount() > 10)
		{
			lowestBeforeEdge = std::min(lowestBeforeEdge, p.y);
			highestBeforeEdge = std::max(highestBeforeEdge, p.y);
		}
	}
};

TEST_F(Bodies, RunsAlongTheGroundThenFallsOffTheEdge)
{
	Ground(4.0f); // x from -2 to 2
	GameObject& cube = Box("Cube", {-1.5f, 0.5f, 0}, {1, 1, 1});
	Rigidbody& rb = Body(cube);
	rb.freezeRotationX = rb.freezeRotationY = rb.freezeRotationZ = true;
	cube.AddComponent<Runner>().velocity = {2, 0, 0};

	Steps(150); // 3 s: about 5.8 units against friction, well past the edge
	const Runner& runner = *cube.GetComponent<Runner>();
	EXPECT_NEAR(runner.lowestBeforeEdge, 0.5f, 0.02f) << "sank into the ground";
	EXPECT_NEAR(runner.highestBeforeEdge, 0.5f, 0.02f);
	EXPECT_GT(cube.transform().Position().x, 2.5f);
	EXPECT_LT(cube.transform().Position().y, -1.0f);
	EXPECT_LT(rb.Velocity().y, -3.0f);
}

TEST_F(Bodies, TenCubesDroppedApartSettleIntoAStack)
{
	Ground();
	std::vector<GameObject*> cubes;
	for (int i = 0; i < 10; ++i)
	{
		cubes.push_back(&Box("Cube" + std::to_string(i), {0, 1.0f + 2.0f * float(i), 0}, {1, 1, 1}));
		Body(*cubes.back());
	}
	Steps(300);
	for (int i = 0; i < 10; ++i)
	{
		SCOPED_TRACE(i);
		const Vec3 p = cubes[size_t(i)]->transform().Position();
		// Each cube rests on the one below. The top drifts about 0.1 as the stack settles; a collapse
		// (as with 10 solver iterations) scatters the cubes by metres.
		EXPECT_NEAR(p.y, 0.5f + float(i), 0.05f);
		EXPECT_NEAR(p.x, 0.0f, 0.2f);
		EXPECT_NEAR(p.z, 0.0f, 0.2f);
	}
}

TEST_F(Bodies, KinematicTurnedDynamicFallsAndLands)
{
	Ground();
	GameObject& hero = Box("Hero", {0, 3, 0}, {1, 1, 1});
	Rigidbody& rb = Body(hero, true, false);
	Steps(20);
	EXPECT_EQ(hero.transform().Position().y, 3.0f) << "a kinematic body does not fall";

	// Moved by its transform while kinematic, then handed over to the physics step.
	hero.transform().SetPosition({1, 4, 0});
	Steps(1);
	rb.SetKinematic(false);
	rb.useGravity = true;
	EXPECT_EQ(rb.Velocity(), Vec3(0.0f)) << "starts at rest";
	Steps(5);
	EXPECT_LT(hero.transform().Position().y, 4.0f);
	Steps(150);
	EXPECT_NEAR(hero.transform().Position().y, 0.5f, 0.02f);
	EXPECT_NEAR(hero.transform().Position().x, 1.0f, 0.02f);

	// And back: kinematic again, it stays where it is put.
	rb.SetKinematic(true);
	hero.transform().SetPosition({1, 2, 0});
	Steps(10);
	EXPECT_EQ(hero.transform().Position().y, 2.0f);
}

/// One step after a body was handed to the physics step at `from`: it has begun to fall from there.
void ExpectFallingFrom(const GameObject& o, const Vec3& from)
{
	const Vec3 p = o.transform().Position();
	EXPECT_EQ(p.x, from.x);
	EXPECT_EQ(p.z, from.z);
	EXPECT_LT(p.y, from.y);
	EXPECT_GT(p.y, from.y - 0.1f);
}

TEST_F(Bodies, KinematicBodyWithOnlyATriggerTurnedDynamicFallsFromWhereItWasMoved)
{
	// The hero's make-up: a kinematic body whose only collider is a trigger stays out of Bullet's
	// world while kinematic; handed over to the physics step it starts from its latest place.
	Ground();
	GameObject& hero = Box("Hero", {0, 3, 0}, {1, 1, 1}, 0, true);
	Rigidbody& rb = Body(hero, true, false);
	Steps(5);
	hero.transform().SetPosition({1, 4, 2});
	Steps(3);
	hero.transform().SetPosition({2, 5, 1});
	Steps(1);
	rb.SetKinematic(false);
	rb.useGravity = true;
	Steps(1);
	ExpectFallingFrom(hero, {2, 5, 1});
}

TEST_F(Bodies, KinematicBodyWithOnlyATriggerTurnedDynamicStartsAtItsLatestPoseWhateverItsColliderIsPlaced)
{
	// The body out of Bullet's world keeps its transform's pose as its trigger is pushed: its own
	// origin and turn, not the trigger's centre. Moved and turned over some steps, then handed to
	// the physics step, it falls from the latest of them.
	struct Case
	{
		const char* what;
		Vec3 center;
		float turn; ///< degrees about y, at the last move
	};
	const Case cases[] = {
		{"centred", {0, 0, 0}, 0},
		{"centred, turned", {0, 0, 0}, 90},
		{"off centre", {0.5f, 0.25f, 0}, 0},
		{"off centre, turned", {0.5f, 0.25f, 0}, 90},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		Restart();
		Ground();
		GameObject& hero = Box("Hero", {0, 3, 0}, {1, 1, 1}, 0, true);
		hero.GetComponent<BoxCollider>()->center = c.center;
		Rigidbody& rb = Body(hero, true, false);
		Steps(2);
		hero.transform().SetPositionAndRotation({1, 4, 2}, EulerToQuat(Vec3(0, 30, 0)));
		Steps(2);
		const Quat turn = EulerToQuat(Vec3(0, c.turn, 0));
		hero.transform().SetPositionAndRotation({2, 5, 1}, turn);
		Steps(1);
		rb.SetKinematic(false);
		rb.useGravity = true;
		Steps(1);
		ExpectFallingFrom(hero, {2, 5, 1});
		const Vec3 forward = hero.transform().Forward();
		const Vec3 expected = turn * Vec3(0, 0, 1);
		EXPECT_NEAR(forward.x, expected.x, 1e-5f);
		EXPECT_NEAR(forward.z, expected.z, 1e-5f);
	}
}

TEST_F(Bodies, KinematicBodyWithATriggerBesideItsShapeIsFoundWhereItWasMovedAfterStandingStill)
{
	// A solid box and a smaller trigger inside it on one kinematic body, standing still for some
	// steps (its trigger finds nothing to push), then moved: the next step has the body's shape
	// at the new place, and nothing left at the old one.
	for (const bool byMove : {false, true})
	{
		SCOPED_TRACE(byMove ? "MovePosition" : "transform");
		Restart();
		GameObject& lift = Box("Lift", {0, 0, 0}, {1, 1, 1});
		BoxCollider& inside = lift.AddComponent<BoxCollider>();
		inside.size = {0.5f, 0.5f, 0.5f};
		inside.isTrigger = true;
		Rigidbody& rb = Body(lift, true, false);
		Steps(3);
		if (byMove)
			rb.MovePosition({5, 0, 0});
		else
			lift.transform().SetPosition({5, 0, 0});
		Steps(1);
		const auto there = physics().Raycast({5, 10, 0}, {0, -1, 0}, 20);
		ASSERT_TRUE(there);
		EXPECT_EQ(there->collider, lift.GetComponent<BoxCollider>());
		EXPECT_NEAR(there->distance, 9.5f, 1e-4f);
		EXPECT_FALSE(physics().Raycast({0, 10, 0}, {0, -1, 0}, 20));
	}
}

TEST_F(Bodies, VelocityRespectsLocksAndWakesSleepers)
{
	Ground();
	GameObject& cube = Box("Cube", {0, 0.5f, 0}, {1, 1, 1});
	Rigidbody& rb = Body(cube);
	rb.freezePositionX = true;
	Steps(200); // long enough to fall asleep
	rb.SetVelocity({3, 0, 2});
	EXPECT_EQ(rb.Velocity().x, 0.0f);
	EXPECT_EQ(rb.Velocity().z, 2.0f);
	Steps(5);
	EXPECT_EQ(cube.transform().Position().x, 0.0f);
	EXPECT_GT(cube.transform().Position().z, 0.1f) << "a sleeping body must wake on a velocity change";
}

TEST_F(Bodies, EachLockSetAtRunTimeStopsItsAxisFromTheNextStep)
{
	// A cube drifting and spinning about every axis without gravity: a lock set while it moves stops
	// its own axis at the next step and leaves the other axes moving.
	struct Case
	{
		const char* what;
		bool Rigidbody::*lock;
		int axis;
		bool rotation;
	};
	const Case cases[] = {
		{"position x", &Rigidbody::freezePositionX, 0, false},
		{"position y", &Rigidbody::freezePositionY, 1, false},
		{"position z", &Rigidbody::freezePositionZ, 2, false},
		{"rotation x", &Rigidbody::freezeRotationX, 0, true},
		{"rotation y", &Rigidbody::freezeRotationY, 1, true},
		{"rotation z", &Rigidbody::freezeRotationZ, 2, true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		Restart();
		GameObject& cube = Box("Cube", {0, 5, 0}, {1, 1, 1});
		Rigidbody& rb = Body(cube, false, false);
		Steps(1);
		rb.SetVelocity({1, 1, 1});
		rb.SetAngularVelocity({1, 1, 1});
		Steps(2);
		rb.*c.lock = true;
		Steps(1);
		const Vec3 locked = c.rotation ? rb.AngularVelocity() : rb.Velocity();
		const Vec3 free = c.rotation ? rb.Velocity() : rb.AngularVelocity();
		for (int k = 0; k < 3; ++k)
		{
			SCOPED_TRACE(k);
			if (k == c.axis)
				EXPECT_NEAR(locked[k], 0.0f, 1e-5f);
			else
				EXPECT_GT(locked[k], 0.5f);
			EXPECT_GT(free[k], 0.5f);
		}
	}
}

TEST_F(Bodies, GravitySwitchesAndWorldGravity)
{
	GameObject& floating = Box("Floating", {0, 10, 0}, {1, 1, 1});
	Body(floating, false, false);
	GameObject& falling = Box("Falling", {5, 10, 0}, {1, 1, 1});
	Body(falling);
	Steps(10);
	EXPECT_EQ(floating.transform().Position().y, 10.0f);
	EXPECT_LT(falling.transform().Position().y, 10.0f);

	physics().SetGravity({0, 9.81f, 0});
	EXPECT_EQ(physics().Gravity(), Vec3(0, 9.81f, 0));
	Steps(60);
	EXPECT_GT(falling.GetComponent<Rigidbody>()->Velocity().y, 0.0f);
	EXPECT_EQ(floating.transform().Position().y, 10.0f);
}

TEST_F(Bodies, MovedTransformTeleportsADynamicBody)
{
	Ground();
	GameObject& cube = Box("Cube", {0, 0.5f, 0}, {1, 1, 1});
	Rigidbody& rb = Body(cube);
	Steps(10);
	cube.transform().SetPosition({5, 0.5f, 5});
	Steps(10);
	EXPECT_NEAR(cube.transform().Position().x, 5.0f, 1e-3f);
	EXPECT_NEAR(cube.transform().Position().y, 0.5f, 0.02f);
	rb.MovePosition({-5, 3, 0});
	Steps(1);
	EXPECT_NEAR(cube.transform().Position().x, -5.0f, 1e-3f);
	EXPECT_LT(cube.transform().Position().y, 3.0f) << "falls from where it was moved";
	EXPECT_GT(cube.transform().Position().y, 2.9f);
}

/// Moves its kinematic body by a fixed offset every step.
class Pusher : public Component
{
public:
	Vec3 stepOffset{0.0f};
	void FixedUpdate() override
	{
		gameObject().GetComponent<Rigidbody>()->MovePosition(transform().Position() + stepOffset);
	}
};

TEST_F(Bodies, KinematicBodyPushesDynamicOnesAndTurnsWhenTold)
{
	Ground();
	GameObject& wall = Box("Wall", {-2, 1, 0}, {1, 2, 3});
	Rigidbody& wallBody = Body(wall, true);
	wall.AddComponent<Pusher>().stepOffset = {0.04f, 0, 0}; // 2 units per second
	GameObject& crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
	Body(crate);
	Steps(100);
	EXPECT_NEAR(wall.transform().Position().x, 2.0f, 1e-4f);
	EXPECT_GT(crate.transform().Position().x, 2.4f) << "pushed ahead of the wall";
	EXPECT_NEAR(wallBody.Velocity().x, 2.0f, 1e-3f) << "a kinematic body reports its motion";

	wall.GetComponent<Pusher>()->stepOffset = Vec3(0.0f);
	const Quat turned = EulerToQuat({0, 90, 0});
	wallBody.MoveRotation(turned);
	EXPECT_NE(wall.transform().Rotation(), turned) << "applied at the next step";
	Steps(1);
	EXPECT_NEAR(glm::dot(wall.transform().Rotation(), turned), 1.0f, 1e-5f);
}

TEST_F(Bodies, RemovedGroundLetsRestingBodiesFall)
{
	GameObject& ground = Ground();
	GameObject& cube = Box("Cube", {0, 0.5f, 0}, {1, 1, 1});
	Body(cube);
	Steps(200); // asleep on the slab
	ground.GetComponent<BoxCollider>()->SetEnabled(false);
	Steps(20);
	EXPECT_LT(cube.transform().Position().y, 0.0f);
}

TEST_F(Bodies, ChildColliderShapesTheBody)
{
	// The box sits on a child object; the body must still stand on the ground.
	Ground();
	GameObject& crate = world->scene().CreateObject("Crate");
	crate.transform().SetPosition({0, 2, 0});
	Body(crate);
	GameObject& shape = Box("Shape", {0, 2, 0}, {1, 1, 1});
	shape.SetParent(&crate);
	Steps(100);
	EXPECT_NEAR(crate.transform().Position().y, 0.5f, 0.02f);
	EXPECT_NEAR(shape.transform().Position().y, 0.5f, 0.02f);
}

} // namespace
} // namespace lineup::testing
