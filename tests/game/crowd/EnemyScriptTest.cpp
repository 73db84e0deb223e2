// The zombie: its reach, its heading rule, its one-time registration with the hero, run detection,
// removal after a fast fall, stop and cheer, and hazard death.
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/crowd/CrowdScene.h"
#include "game/crowd/EnemyScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace lineup {
namespace {

class EnemyScriptTest : public CrowdScene
{
protected:
	EnemyScript& Zombie(const Vec3& at)
	{
		GameObject& o = game.Spawn("templates/zombie", at);
		EnemyScript* z = o.GetComponent<EnemyScript>();
		EXPECT_NE(z, nullptr);
		return *z;
	}
	static Rigidbody& BodyOf(EnemyScript& z) { return *z.gameObject().GetComponent<Rigidbody>(); }
	static Animator& AnimOf(EnemyScript& z) { return *z.gameObject().GetComponent<Animator>(); }
	/// The hero is looked for once the 0.05 s start delay has run out: in the third step.
	static constexpr int kStepsToFirstChase = 3;
};

struct HeadingCase
{
	float dx;
	float dz;
	float expectedYaw; // as read back, in [0, 360)
};
// Names the case in test names (its bytes would otherwise print, padding included).
void PrintTo(const HeadingCase& c, std::ostream* os) { *os << "dx" << c.dx << "_dz" << c.dz; }

class EnemyHeadingTest : public EnemyScriptTest, public testing::WithParamInterface<HeadingCase>
{
};

TEST_P(EnemyHeadingTest, FacesTheHeroByTheHeadingRule)
{
	const HeadingCase c = GetParam();
	Ground(0.0f);
	EnemyScript& z = Zombie(Vec3(0.0f));
	StandInHero(Vec3(c.dx, 0.0f, c.dz));
	Steps(kStepsToFirstChase - 1);
	EXPECT_NEAR(Yaw(z.gameObject()), 0.0f, 1e-3f); // not chasing yet
	Steps(1);
	EXPECT_NEAR(Yaw(z.gameObject()), c.expectedYaw, 1e-2f);
	// Running straight at the hero keeps the heading.
	const Vec3 start = z.transform().Position();
	Steps(5);
	EXPECT_NEAR(Yaw(z.gameObject()), c.expectedYaw, 1e-2f);
	const Vec3 moved = z.transform().Position() - start;
	EXPECT_GT(moved.x * c.dx + moved.z * c.dz, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Offsets, EnemyHeadingTest,
	testing::Values(HeadingCase{1.0f, -1.0f, 135.0f}, // atan(-1) + 180
		HeadingCase{-1.0f, 0.0f, 270.0f},                // dz = 0, dx < 0: -90
		HeadingCase{2.0f, 0.0f, 90.0f},                  // dz = 0, dx > 0
		HeadingCase{0.0f, 2.0f, 0.0f},
		HeadingCase{0.0f, -2.0f, 180.0f},
		HeadingCase{-1.0f, 1.0f, 315.0f},
		HeadingCase{-1.0f, -1.0f, 225.0f}));

struct ReachCase
{
	float distance;
	bool chases;
};
// Names the case in test names (its bytes would otherwise print, padding included).
void PrintTo(const ReachCase& c, std::ostream* os) { *os << "at" << c.distance; }

class EnemyReachTest : public EnemyScriptTest, public testing::WithParamInterface<ReachCase>
{
};

TEST_P(EnemyReachTest, ChasesOnlyWithinActiveDistance)
{
	const ReachCase c = GetParam();
	Ground(0.0f, -10.0f, 10.0f, -10.0f, 60.0f);
	EnemyScript& z = Zombie(Vec3(0.0f));
	MainScript& hero = StandInHero(Vec3(0.0f, 0.0f, c.distance));
	Steps(kStepsToFirstChase + 5);
	EXPECT_EQ(z.IsWrited(), c.chases);
	EXPECT_EQ(hero.ZombiesList().size(), c.chases ? 1u : 0u);
	EXPECT_EQ(z.transform().Position().z > 0.05f, c.chases);
	EXPECT_EQ(z.IsRunning(), c.chases);
}

INSTANTIATE_TEST_SUITE_P(Distances, EnemyReachTest,
	testing::Values(ReachCase{10.0f, true}, ReachCase{50.0f, true}, ReachCase{50.5f, false}));

struct GateCase
{
	const char* name;
	bool started;
	bool ended;
	bool active;
};
// Names the case in test names (its pointers would otherwise print as bytes that differ per run).
void PrintTo(const GateCase& c, std::ostream* os) { *os << c.name; }


class EnemyGateTest : public EnemyScriptTest, public testing::WithParamInterface<GateCase>
{
};

TEST_P(EnemyGateTest, StandsUnlessTheHeroIsInPlay)
{
	const GateCase c = GetParam();
	Ground(0.0f);
	EnemyScript& z = Zombie(Vec3(0.0f));
	z.isActive = c.active;
	MainScript& hero = StandInHero(Vec3(0.0f, 0.0f, 5.0f), c.started);
	hero.isGameEnded = c.ended;
	Steps(20);
	EXPECT_FALSE(z.IsWrited());
	EXPECT_LT(std::fabs(z.transform().Position().z), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Gates, EnemyGateTest,
	testing::Values(GateCase{"notStarted", false, false, true}, GateCase{"ended", true, true, true},
		GateCase{"inactive", true, false, false}),
	[](const testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

TEST_F(EnemyScriptTest, RegistersWithTheHeroOnceHoweverOftenItComesBackInReach)
{
	Ground(0.0f, -10.0f, 10.0f, -10.0f, 200.0f);
	EnemyScript& z = Zombie(Vec3(0.0f));
	MainScript& hero = StandInHero(Vec3(0.0f, 0.0f, 10.0f));
	for (int round = 0; round < 3; ++round)
	{
		hero.transform().SetPosition(Vec3(0.0f, 0.0f, 10.0f));
		Steps(kStepsToFirstChase + 2);
		hero.transform().SetPosition(Vec3(0.0f, 0.0f, 150.0f));
		Steps(5);
	}
	ASSERT_EQ(hero.ZombiesList().size(), 1u);
	EXPECT_EQ(hero.ZombiesList()[0].Get(), &z.gameObject());
}

TEST_F(EnemyScriptTest, OneStepOfEitherKindSwitchesTheRunAnimation)
{
	Ground(0.0f, -10.0f, 10.0f, -10.0f, 200.0f);
	EnemyScript& z = Zombie(Vec3(0.0f));
	MainScript& hero = StandInHero(Vec3(0.0f, 0.0f, 10.0f));
	Steps(kStepsToFirstChase);
	EXPECT_FALSE(z.IsRunning());
	Steps(1); // the first chase step's motion is measured
	EXPECT_TRUE(z.IsRunning());
	EXPECT_EQ(AnimOf(z).GetFloat("PosY"), 1.0f);
	hero.transform().SetPosition(Vec3(0.0f, 0.0f, 150.0f));
	Steps(1); // told to stand; the last step still moved it
	EXPECT_TRUE(z.IsRunning());
	Steps(1);
	EXPECT_FALSE(z.IsRunning());
	EXPECT_EQ(AnimOf(z).GetFloat("PosY"), 0.0f);
}

TEST_F(EnemyScriptTest, IsRemovedInTheStepItFallsFasterThanFallingSpeed)
{
	EnemyScript& z = Zombie(Vec3(0.0f, 20.0f, 0.0f)); // nothing below
	StandInHero(Vec3(0.0f, 20.0f, 5.0f));
	ObjectRef zombie(z.gameObject());
	Rigidbody& body = BodyOf(z);
	const float fallingSpeed = z.fallingSpeed; // z is freed with its object
	int steps = 0;
	for (; steps < 100; ++steps)
	{
		const float vy = body.Velocity().y; // what the zombie's physics step reads
		Steps(1);
		if (zombie == nullptr)
		{
			EXPECT_LT(vy, -fallingSpeed);
			break;
		}
		if (steps >= kStepsToFirstChase)
		{
			EXPECT_GE(vy, -fallingSpeed) << "step " << steps;
		}
	}
	EXPECT_EQ(zombie, nullptr);
	EXPECT_LT(steps, 30); // 3 units/s are reached after about 0.3 s
}

TEST_F(EnemyScriptTest, OnlyAFallFasterThanFallingSpeedRemovesItNotARiseAsFast)
{
	struct Case
	{
		const char* name;
		float vy; // set before each step, past fallingSpeed either way
		bool kept;
	};
	for (const Case c : {Case{"rising", 10.0f, true}, Case{"falling", -10.0f, false}})
	{
		SCOPED_TRACE(c.name);
		EnemyScript& z = Zombie(Vec3(0.0f, 20.0f, 0.0f));
		ObjectRef hero(StandInHero(Vec3(0.0f, 20.0f, 5.0f)).gameObject());
		ObjectRef zombie(z.gameObject());
		ASSERT_GT(std::fabs(c.vy), z.fallingSpeed);
		for (int step = 0; step < kStepsToFirstChase + 5 && zombie != nullptr; ++step)
		{
			Rigidbody& body = BodyOf(z);
			body.SetVelocity(Vec3(0.0f, c.vy, 0.0f));
			Steps(1);
		}
		EXPECT_EQ(zombie != nullptr, c.kept);
		for (const ObjectRef& r : {zombie, hero})
			if (GameObject* o = r.Get())
				game.scene().DestroyImmediate(*o);
	}
}

TEST_F(EnemyScriptTest, FallsWithoutBeingRemovedWhileTheHeroIsNotInPlay)
{
	EnemyScript& z = Zombie(Vec3(0.0f, 20.0f, 0.0f));
	StandInHero(Vec3(0.0f, 20.0f, 5.0f), false);
	ObjectRef zombie(z.gameObject());
	Steps(50);
	ASSERT_NE(zombie, nullptr);
	EXPECT_LT(BodyOf(z).Velocity().y, -z.fallingSpeed);
}

struct EndCase
{
	const char* name;
	void (EnemyScript::*operation)();
	const char* parameter; // bool set true by the operation, or null
	float posY;            // "PosY" afterwards
};
// Names the case in test names (its pointers would otherwise print as bytes that differ per run).
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }


class EnemyEndTest : public EnemyScriptTest, public testing::WithParamInterface<EndCase>
{
};

TEST_P(EnemyEndTest, StopAndCheerFreezeTheZombie)
{
	const EndCase c = GetParam();
	EnemyScript& z = Zombie(Vec3(0.0f, 20.0f, 0.0f)); // falling and chasing
	MainScript& hero = StandInHero(Vec3(0.0f, 20.0f, 30.0f));
	Steps(kStepsToFirstChase + 2);
	ASSERT_TRUE(z.IsRunning());
	z.isActive = false; // as the hero does before either call
	(z.*c.operation)();
	EXPECT_TRUE(BodyOf(z).IsKinematic());
	EXPECT_EQ(AnimOf(z).GetFloat("PosY"), c.posY);
	if (c.parameter != nullptr)
	{
		EXPECT_TRUE(AnimOf(z).GetBool(c.parameter));
	}

	hero.transform().SetPosition(Vec3(-30.0f, 20.0f, 0.0f));
	const Vec3 at = z.transform().Position();
	const float yaw = Yaw(z.gameObject());
	ObjectRef zombie(z.gameObject());
	Steps(30);
	ASSERT_NE(zombie, nullptr);
	EXPECT_EQ(z.transform().Position(), at);
	EXPECT_NEAR(Yaw(z.gameObject()), yaw, 1e-3f);
	EXPECT_TRUE(z.IsRunning()); // the run detection no longer runs
}

INSTANTIATE_TEST_SUITE_P(Operations, EnemyEndTest,
	testing::Values(EndCase{"SetStop", &EnemyScript::SetStop, nullptr, 0.0f},
		EndCase{"SetWin", &EnemyScript::SetWin, "isWin", 1.0f}),
	[](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(EnemyScriptTest, HazardKillsSwitchesCollidersOffAndRemovesAfterDeathTime)
{
	Ground(0.0f);
	EnemyScript& z = Zombie(Vec3(0.0f));
	ObjectRef zombie(z.gameObject());
	Steps(2);
	game.Spawn("templates/hazard", Vec3(0.0f, 0.5f, 0.0f));
	Steps(1);
	EXPECT_FALSE(z.isActive);
	EXPECT_TRUE(AnimOf(z).GetBool("isDead"));
	EXPECT_TRUE(BodyOf(z).IsKinematic());
	std::vector<Collider*> colliders;
	z.colliderObject->GetComponents<Collider>(colliders);
	ASSERT_FALSE(colliders.empty());
	for (const Collider* c : colliders)
		EXPECT_FALSE(c->IsEnabled());
	Simulate(1.4f);
	EXPECT_NE(zombie, nullptr);
	Simulate(0.2f);
	EXPECT_EQ(zombie, nullptr);
}

} // namespace
} // namespace lineup
