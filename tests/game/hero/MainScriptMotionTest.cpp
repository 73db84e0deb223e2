// The hero's physics step: the start gate, slow motion, the run, ground following, falls and jumps.
#include "game/hero/HeroFixture.h"

#include "engine/anim/Animator.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"

#include <cstdlib>
#include <string>

namespace lineup {
namespace {

using Motion = HeroTest;

TEST_F(Motion, NothingMovesBeforePlayButTheCountdownsRun)
{
	GroundStrip(-10.0f, 10.0f);
	SpawnHero({{"randomTime", 0.1f}});
	Run(90.0f);
	GameObject& zombie = game.scene().CreateObject("Zombie");
	zombie.transform().SetPosition(Vec3(0.0f, 0.0f, 0.5f));
	hero->WriteMe(ObjectRef(zombie));
	S<float>("jumpTimer") = 0.05f;

	Steps(12);

	EXPECT_EQ(HeroPosition(), Vec3(0.0f));
	EXPECT_FLOAT_EQ(game.world->time().TimeScale(), 1.0f);
	EXPECT_FLOAT_EQ(S<float>("raycastTimer"), MainScript::rayCastTime);
	EXPECT_EQ(hero->SavedPositionsList().size(), 1u);
	// The countdowns before the gate keep running: the jump flag timer expired, and the idle variant
	// timer has been re-armed after each expiry.
	EXPECT_LE(S<float>("jumpTimer"), 0.0f);
	EXPECT_GT(S<float>("randomTimer"), 0.0f);
	EXPECT_LE(S<float>("randomTimer"), 0.1f);
}

TEST_F(Motion, AFightStopsTheStepAtTheGate)
{
	GroundStrip(-10.0f, 10.0f);
	SpawnHero();
	StartStanding();
	Run(0.0f);
	S<bool>("fightIsStarted") = true;
	const Vec3 before = HeroPosition();
	Steps(5);
	EXPECT_EQ(HeroPosition(), before);
}

struct SlowCase
{
	const char* name;
	float zombieDistance; ///< negative: no zombie registered
	bool moving;
	bool runNormalTime;
	float scale;
};

TEST_F(Motion, SlowMotionFollowsTheNearestZombie)
{
	const SlowCase cases[] = {
		{"ramp at 3", 3.0f, false, true, 0.55f},
		{"below the low distance", 0.5f, false, true, 0.1f},
		{"at the normal distance", 5.0f, false, true, 1.0f},
		{"no zombie", -1.0f, false, true, 1.0f},
		{"moving with runNormalTime", 3.0f, true, true, 1.0f},
		{"moving without runNormalTime", 3.0f, true, false, 0.55f},
	};
	for (const SlowCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		game.world->time().SetTimeScale(1.0f);
		GroundStrip(-100.0f, 100.0f);
		SpawnHero({{"runNormalTime", c.runNormalTime}}, Vec3(0.0f, 0.0f, 0.0f));
		StartStanding();
		if (c.zombieDistance >= 0.0f)
		{
			GameObject& far = game.scene().CreateObject("FarZombie");
			far.transform().SetPosition(Vec3(0.0f, 0.0f, 50.0f));
			GameObject& near = game.scene().CreateObject("Zombie");
			// Only the horizontal distance counts.
			near.transform().SetPosition(HeroPosition() + Vec3(0.0f, 7.0f, -c.zombieDistance));
			hero->WriteMe(ObjectRef(far));
			hero->WriteMe(ObjectRef(near));
		}
		if (c.moving)
			Run(90.0f);
		Steps(1);
		EXPECT_NEAR(game.world->time().TimeScale(), c.scale, 1e-5f);
		game.scene().DestroyAllExceptPersistent();
	}
}

TEST_F(Motion, RunsAlongItsHeadingAtHeroSpeed)
{
	GroundStrip(-20.0f, 20.0f, 0.0f, 40.0f);
	SpawnHero({{"heroSpeed", 5.0f}});
	StartStanding();
	Run(90.0f);
	const Vec3 before = HeroPosition();
	Steps(10);
	const Vec3 moved = HeroPosition() - before;
	EXPECT_NEAR(moved.x, 10 * 5.0f * step, 1e-4f);
	EXPECT_NEAR(moved.z, 0.0f, 1e-4f);
	EXPECT_NEAR(moved.y, 0.0f, 1e-4f);
	EXPECT_TRUE(S<bool>("isRunning"));
}

TEST_F(Motion, SetRunChangesTheRunPresentationOnce)
{
	GroundStrip(-20.0f, 20.0f);
	SpawnHero({{"runParticle", "RunDust"}});
	const ParticleSystem& dust = *heroObject->FindByPath("RunDust")->GetComponent<ParticleSystem>();
	Animator& animator = *heroObject->GetComponent<Animator>();
	int changes = 0;
	animator.onParameterChanged = [&](const std::string& name, const nlohmann::json&) {
		if (name == "PosY")
			++changes;
	};
	StartStanding();
	Run(0.0f);
	Steps(10);
	EXPECT_EQ(changes, 1);
	EXPECT_FLOAT_EQ(animator.GetFloat("PosY"), 1.0f);
	// The dust was started once and has been running since.
	EXPECT_TRUE(dust.IsPlaying());
	EXPECT_EQ(dust.Cycles(), 1);
	EXPECT_NEAR(dust.CycleTime(), 10 * step, 1e-4f);

	S<bool>("isHeroMoving") = false;
	Steps(3);
	EXPECT_EQ(changes, 2);
	EXPECT_FLOAT_EQ(animator.GetFloat("PosY"), 0.0f);
	EXPECT_FALSE(dust.IsPlaying());
}

TEST_F(Motion, MeasuresTheReferenceGroundDistanceOnceAfterStart)
{
	GroundStrip(-20.0f, 20.0f);
	SpawnHero({}, Vec3(0.0f, 0.25f, 0.0f));
	hero->StartTheTrain();
	Steps(7); // 0.15 - 7 x 0.02 = 0.01 left
	EXPECT_FLOAT_EQ(S<float>("rayGroundDistance"), 0.0f);
	Steps(1);
	EXPECT_NEAR(S<float>("rayGroundDistance"), 1.25f, 1e-4f);
	heroObject->transform().SetPosition(Vec3(0.0f, 2.0f, 0.0f));
	Steps(20);
	EXPECT_NEAR(S<float>("rayGroundDistance"), 1.25f, 1e-4f);
}

struct GroundCase
{
	const char* name;
	float groundTop;
	float heroY;  ///< height after one grounded moving step
	bool logged;
};

TEST_F(Motion, AGroundedHeroStepsUpButIsNeverLowered)
{
	const GroundCase cases[] = {
		{"rise of 0.3", 0.3f, 0.3f, true},
		{"rise of 0.04 ignored", 0.04f, 0.0f, false},
		{"level ground", 0.0f, 0.0f, false},
		{"ground fallen away", -0.5f, 0.0f, false},
	};
	for (const GroundCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		GroundStrip(-20.0f, 20.0f, c.groundTop);
		SpawnHero();
		hero->StartTheTrain();
		Run(0.0f);
		S<float>("raycastTimer") = 0.0f;
		S<float>("rayGroundDistance") = 1.0f; // measured with the hero standing on a top at 0
		S<bool>("isGrounded") = true;
		game.trace.events.clear();

		Steps(1);

		EXPECT_NEAR(HeroPosition().y, c.heroY, 1e-4f);
		EXPECT_FLOAT_EQ(S<float>("speedY"), 0.0f);
		const auto logs = game.trace.Of("log");
		ASSERT_EQ(logs.size(), c.logged ? 1u : 0u);
		if (c.logged)
		{
			// "<reference>;<hit distance>", both in shortest decimal form.
			const std::string text = logs[0]["text"];
			const size_t semicolon = text.find(';');
			ASSERT_NE(semicolon, std::string::npos) << text;
			EXPECT_EQ(text.substr(0, semicolon), "1");
			EXPECT_NEAR(std::strtof(text.c_str() + semicolon + 1, nullptr), 1.0f - c.groundTop, 1e-4f) << text;
		}
		game.scene().DestroyAllExceptPersistent();
	}
}

TEST_F(Motion, RunsUpAStepOntoHigherGround)
{
	GroundStrip(-5.0f, 3.0f, 0.0f);
	GroundStrip(3.0f, 20.0f, 0.2f);
	SpawnHero();
	StartStanding(10); // the reference ray has been cast on the lower ground
	ASSERT_NEAR(S<float>("rayGroundDistance"), 1.0f, 1e-4f);
	Run(0.0f);
	game.trace.events.clear();
	Steps(30);
	EXPECT_NEAR(HeroPosition().y, 0.2f, 0.02f);
	EXPECT_GE(game.trace.Of("log").size(), 1u);
	EXPECT_TRUE(heroObject->GetComponent<Rigidbody>()->IsKinematic());
}

TEST_F(Motion, AHeroOffTheGroundFallsAndHandsTheBodyOver)
{
	SpawnHero(); // no ground anywhere, default fallingSpeed 3
	StartStanding(0);
	Run(0.0f);
	// speedY after n steps is -9.81 x 0.02 x n: beyond 3 after the 16th; the test of the next step
	// hands the body over.
	Steps(16);
	EXPECT_TRUE(heroObject->GetComponent<Rigidbody>()->IsKinematic());
	EXPECT_LT(S<float>("speedY"), -3.0f);
	Steps(1);
	EXPECT_FALSE(heroObject->GetComponent<Rigidbody>()->IsKinematic());
}

TEST_F(Motion, TheFallTestComparesDownwardSpeedOnly)
{
	struct Case
	{
		float speedY;
		bool handedOver;
	};
	const Case cases[] = {{30.0f, false}, {-3.0f, false}, {-3.01f, true}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.speedY);
		SpawnHero(); // not in play: the test runs anyway
		S<float>("speedY") = c.speedY;
		Steps(1);
		EXPECT_EQ(!heroObject->GetComponent<Rigidbody>()->IsKinematic(), c.handedOver);
	}
}

TEST_F(Motion, JumpsAtAGapOnlyWhenGrounded)
{
	GroundStrip(-10.0f, 0.5f);
	SpawnHero();
	StartStanding(); // grounded by the strip's contact
	Run(0.0f);       // the probe 1 unit ahead finds no ground
	Steps(1);
	EXPECT_TRUE(heroObject->GetComponent<Animator>()->GetBool("isJump"));
	EXPECT_NEAR(S<float>("speedY"), 30.0f - 9.81f * step, 1e-3f);
	EXPECT_GT(HeroPosition().y, 0.5f);
	EXPECT_FLOAT_EQ(S<float>("jumpTimer"), MainScript::jumpTime);

	// The jump flag drops when its timer runs out: 0.15 s is 8 steps.
	Steps(7);
	EXPECT_TRUE(heroObject->GetComponent<Animator>()->GetBool("isJump"));
	Steps(1);
	EXPECT_FALSE(heroObject->GetComponent<Animator>()->GetBool("isJump"));

	// In the air there is no second jump.
	const float speed = S<float>("speedY");
	Steps(1);
	EXPECT_NEAR(S<float>("speedY"), speed - 9.81f * step, 1e-3f);
}

TEST_F(Motion, AJumpClearsASmallGapAndLands)
{
	// The player template's tuning: jump 4.5, fall limit 7, with the project's gravity.
	GroundStrip(-10.0f, 2.0f);
	GroundStrip(5.0f, 30.0f);
	SpawnHero({{"jumpSpeed", 4.5f}, {"fallingSpeed", 7.0f}});
	StartStanding(10);
	Run(0.0f);
	Steps(90); // 18 units
	EXPECT_GT(HeroPosition().z, 15.0f);
	EXPECT_NEAR(HeroPosition().y, 0.0f, 0.06f);
	EXPECT_TRUE(heroObject->GetComponent<Rigidbody>()->IsKinematic());
}

TEST_F(Motion, GroundContactsCountOnlyInPlay)
{
	GroundStrip(-10.0f, 10.0f);
	SpawnHero();
	Steps(3);
	EXPECT_FALSE(S<bool>("isGrounded"));
	hero->StartTheTrain();
	Steps(1); // the contact lasts: it is applied again once in play
	EXPECT_TRUE(S<bool>("isGrounded"));
}

} // namespace
} // namespace lineup
