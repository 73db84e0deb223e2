// The crowd member: turning, the straight run over the ground, run detection, hazard death, the
// strength label and the boss bar, and the rule that makes a follower join the boss fight.
#include "engine/anim/Animator.h"
#include "engine/media/Slider.h"
#include "engine/media/Text.h"
#include "game/crowd/NewHumanScript.h"
#include "game/crowd/CrowdScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace lineup {
namespace {

class NewHumanScriptTest : public CrowdScene
{
protected:
	NewHumanScript& Person(const Vec3& at, float yaw = 0.0f, const char* name = "templates/person")
	{
		GameObject& o = game.Spawn(name, at, yaw);
		NewHumanScript* p = o.GetComponent<NewHumanScript>();
		EXPECT_NE(p, nullptr);
		return *p;
	}
	static Animator& AnimOf(NewHumanScript& p) { return *p.gameObject().GetComponent<Animator>(); }
};

// ---- Turning ------------------------------------------------------------------------------------

TEST_F(NewHumanScriptTest, NeverTurnsBeforeAHeadingIsGiven)
{
	Ground(0.0f);
	NewHumanScript& p = Person(Vec3(0.0f), 30.0f);
	Steps(30);
	EXPECT_LE(p.DestinationAngle(), NewHumanScript::kNoTurn);
	EXPECT_NEAR(Yaw(p.gameObject()), 30.0f, 1e-3f);
}

struct TurnCase
{
	float start;
	float target;
	int steps;
	float expected; // local yaw as read back, in [0, 360)
};
// Names the case in test names (its bytes would otherwise print, padding included).
void PrintTo(const TurnCase& c, std::ostream* os) { *os << "from" << c.start << "_to" << c.target << "_in" << c.steps << "steps"; }

class NewHumanTurnTest : public NewHumanScriptTest, public testing::WithParamInterface<TurnCase>
{
};

TEST_P(NewHumanTurnTest, TurnsAt120DegreesPerSecondAndSnapsWhenClose)
{
	const TurnCase c = GetParam();
	Ground(0.0f);
	NewHumanScript& p = Person(Vec3(0.0f), c.start);
	Steps(3);
	p.SetWall(Vec3(0.0f), c.target);
	Steps(c.steps);
	EXPECT_NEAR(Yaw(p.gameObject()), c.expected, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Headings, NewHumanTurnTest,
	testing::Values(
		TurnCase{0.0f, 90.0f, 1, 2.4f},     // 120 degrees/s at a 0.02 s step
		TurnCase{0.0f, 90.0f, 30, 72.0f},   // still stepping
		TurnCase{0.0f, 90.0f, 40, 90.0f},   // snapped onto the target, no overshoot
		TurnCase{89.0f, 90.0f, 1, 90.0f},   // closer than 180 x step: snaps at once
		TurnCase{0.0f, 180.0f, 1, 2.4f},    // straight behind: the side that gets closer after one step
		TurnCase{0.0f, -170.0f, 1, 357.6f}, // the short way round is negative
		TurnCase{350.0f, 10.0f, 1, 352.4f}, // across north
		TurnCase{0.0f, -90.0f, 60, 270.0f}));

TEST_F(NewHumanScriptTest, TurningNeverOvershootsTheTarget)
{
	Ground(0.0f);
	NewHumanScript& p = Person(Vec3(0.0f));
	Steps(3);
	p.SetWall(Vec3(0.0f), 90.0f);
	float last = 0.0f;
	for (int i = 0; i < 45; ++i)
	{
		Steps(1);
		const float yaw = Yaw(p.gameObject());
		EXPECT_GE(yaw, last - 1e-3f);
		EXPECT_LE(yaw, 90.0f + 1e-3f);
		last = yaw;
	}
	EXPECT_NEAR(last, 90.0f, 1e-3f);
}

// ---- Straight run -------------------------------------------------------------------------------

TEST_F(NewHumanScriptTest, StraightRunBeforeTheReferenceRayKeepsItsHeightExactly)
{
	Ground(0.0f);
	NewHumanScript& p = Person(Vec3(0.0f));
	Steps(3);
	const Vec3 start = p.transform().Position();
	ASSERT_TRUE(p.IsGrounded());
	p.SetWall(Vec3(3.0f, 0.0f, 4.0f), 0.0f);
	EXPECT_FALSE(p.isNavMeshing);
	Steps(10); // 0.26 s old: the reference ray (0.55 s) has not been cast
	const Vec3 now = p.transform().Position();
	EXPECT_EQ(now.y, start.y);
	EXPECT_NEAR(now.x - start.x, 10 * 3.0f * kStep, 1e-4f);
	EXPECT_NEAR(now.z - start.z, 10 * 4.0f * kStep, 1e-4f);
}

struct SlopeCase
{
	float rise;       // top of the second slab above the first
	float expectedDy; // height change after running onto it
};
// Names the case in test names (its bytes would otherwise print, padding included).
void PrintTo(const SlopeCase& c, std::ostream* os) { *os << "rise" << c.rise; }

class NewHumanGroundTest : public NewHumanScriptTest, public testing::WithParamInterface<SlopeCase>
{
};

TEST_P(NewHumanGroundTest, FollowsGroundHeightChangesAboveTheTolerance)
{
	const SlopeCase c = GetParam();
	Ground(0.0f, -5.0f, 5.0f, -5.0f, 5.0f);
	Ground(c.rise, -5.0f, 5.0f, 5.0f, 20.0f);
	NewHumanScript& p = Person(Vec3(0.0f));
	Steps(30); // past the reference ray
	const float y0 = p.transform().Position().y;
	EXPECT_NEAR(p.RayGroundDistance(), 1.0f, 1e-3f);
	p.SetWall(Vec3(0.0f, 0.0f, 5.0f), 0.0f);
	Steps(100); // 10 units on: well onto the second slab
	const Vec3 now = p.transform().Position();
	EXPECT_GT(now.z, 9.0f);
	EXPECT_NEAR(now.y - y0, c.expectedDy, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Rises, NewHumanGroundTest,
	testing::Values(SlopeCase{0.03f, 0.0f}, SlopeCase{-0.04f, 0.0f}, SlopeCase{0.3f, 0.3f}, SlopeCase{0.5f, 0.5f}));

TEST_F(NewHumanScriptTest, StraightRunFallsUnderGravityWhereTheGroundEnds)
{
	Ground(0.0f, -5.0f, 5.0f, -5.0f, 5.0f);
	NewHumanScript& p = Person(Vec3(0.0f, 0.0f, 3.0f));
	Steps(30);
	p.SetWall(Vec3(0.0f, 0.0f, 5.0f), 0.0f);
	Steps(50); // 5 units on: off the edge for about half a second
	const Vec3 now = p.transform().Position();
	EXPECT_GT(now.z, 7.9f);
	EXPECT_LT(now.y, -0.3f);
	const float speedY = *FieldOf<float>(p, "speedY");
	EXPECT_LT(speedY, -3.0f);
	EXPECT_FALSE(p.IsGrounded());
}

TEST_F(NewHumanScriptTest, TheBodyIsMovedWithTheStraightRun)
{
	Ground(0.0f);
	NewHumanScript& p = Person(Vec3(0.0f));
	Steps(3);
	p.SetWall(Vec3(0.0f, 0.0f, 5.0f), 0.0f);
	Steps(20);
	// The kinematic body went with the transform: the transform is still where the run put it
	// after the physics steps, not pulled back to the start.
	EXPECT_NEAR(p.transform().Position().z, 20 * 5.0f * kStep, 0.02f);
}

// ---- Run detection ------------------------------------------------------------------------------

TEST_F(NewHumanScriptTest, RunAnimationNeedsTwoStepsOfTheSameKind)
{
	// A person moved from outside (as the hero moves followers), without a body or ground.
	const Template* t = game.LoadText("test/walker", R"({"root": {"name": "Walker", "tag": "Human",
		"components": [{"type": "NewHumanScript"}, {"type": "Animator", "controller": "person"}]}})");
	ASSERT_NE(t, nullptr);
	GameObject& o = game.Spawn(*t);
	NewHumanScript& p = *o.GetComponent<NewHumanScript>();
	Animator& a = *o.GetComponent<Animator>();
	Steps(1);

	struct Move
	{
		float distance; // moved before the step, units
		bool running;   // after the step
	};
	const std::vector<Move> moves = {
		{0.02f, false}, {0.02f, true},  // two moving steps switch it on
		{0.0f, true}, {0.0f, false},    // two standing steps switch it off
		{0.02f, false}, {0.005f, false}, // below 0.01 counts as standing and breaks the run of moves
		{0.02f, false}, {0.012f, true}, // just over 0.01 is motion
		{0.0f, true}, {0.02f, true},    // a single standing step changes nothing
	};
	for (size_t i = 0; i < moves.size(); ++i)
	{
		Vec3 pos = o.transform().Position();
		pos.x += moves[i].distance;
		o.transform().SetPosition(pos);
		Steps(1);
		EXPECT_EQ(p.IsRunning(), moves[i].running) << "move " << i;
		EXPECT_EQ(a.GetFloat("PosY"), moves[i].running ? 1.0f : 0.0f) << "move " << i;
	}
}

// ---- Hazards and death --------------------------------------------------------------------------

TEST_F(NewHumanScriptTest, HazardKillsAndRemovesThePersonAfterItsDeathTime)
{
	Ground(0.0f);
	NewHumanScript& p = Person(Vec3(0.0f));
	ObjectRef person(p.gameObject());
	Steps(2);
	game.Spawn("templates/hazard", Vec3(0.0f, 0.5f, 0.0f));
	Steps(1);
	EXPECT_TRUE(AnimOf(p).GetBool("isDead"));
	EXPECT_FALSE(p.isActive);
	EXPECT_FALSE(p.isNavMeshing);
	EXPECT_TRUE(p.IsOutOfPlay());
	Simulate(1.4f);
	EXPECT_NE(person, nullptr);
	Simulate(0.2f);
	EXPECT_EQ(person, nullptr);
}

TEST_F(NewHumanScriptTest, SetDeadEndsTheStraightRun)
{
	Ground(0.0f);
	NewHumanScript& p = Person(Vec3(0.0f));
	Steps(3);
	p.SetWall(Vec3(0.0f, 0.0f, 5.0f), 0.0f);
	Steps(5);
	p.SetDead();
	const Vec3 at = p.transform().Position();
	Steps(10);
	EXPECT_FALSE(p.IsGoingForward());
	EXPECT_EQ(p.transform().Position(), at);
}

// ---- Label and bar ------------------------------------------------------------------------------

struct LabelCase
{
	bool numbersMode;
	bool heroPresent;
	const char* expected;
};
// Names the case in test names (its bytes would otherwise print, padding included).
void PrintTo(const LabelCase& c, std::ostream* os) { *os << (c.numbersMode ? "numbers" : "plain") << (c.heroPresent ? "_withHero" : "_noHero"); }

class NewHumanLabelTest : public NewHumanScriptTest, public testing::WithParamInterface<LabelCase>
{
};

TEST_P(NewHumanLabelTest, StrengthLabelIsWrittenOnceInNumbersMode)
{
	const LabelCase c = GetParam();
	if (c.heroPresent)
		StandInHero(Vec3(0.0f, 0.0f, -5.0f), false).isNumbersMode = c.numbersMode;
	Ground(0.0f);
	NewHumanScript& p = Person(Vec3(0.0f));
	p.power = 7;
	Text& label = *p.canvasNumber->GetComponent<Text>();
	Steps(3); // 0.06 s: not yet
	EXPECT_EQ(label.GetText(), "");
	Steps(1);
	EXPECT_EQ(label.GetText(), c.expected);
	p.power = 9; // written once only
	Steps(10);
	EXPECT_EQ(label.GetText(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, NewHumanLabelTest,
	testing::Values(LabelCase{true, true, "7"}, LabelCase{false, true, ""}, LabelCase{true, false, ""}));

TEST_F(NewHumanScriptTest, BossBarFollowsTheHitPoints)
{
	Ground(0.0f);
	GameObject& boss = game.Spawn("templates/boss", Vec3(0.0f));
	NewHumanScript& b = *boss.GetComponent<NewHumanScript>();
	Slider& bar = *b.enemyHPBar->GetComponent<Slider>();
	bar.SetValue(0.5f);
	Steps(1);
	EXPECT_FLOAT_EQ(bar.Value(), 1.0f);
	EXPECT_EQ(b.SavedHP(), 10);
	b.enemyHP -= 6;
	Steps(1);
	EXPECT_FLOAT_EQ(bar.Value(), 0.4f);
}

TEST_F(NewHumanScriptTest, BossWithoutHitPointsShowsAnEmptyBar)
{
	const Template* t = game.LoadText("test/hollow_boss", R"({"root": {"template": "templates/boss",
		"components": [{"type": "NewHumanScript", "enemyHP": 0}]}})");
	ASSERT_NE(t, nullptr);
	GameObject& boss = game.Spawn(*t);
	NewHumanScript& b = *boss.GetComponent<NewHumanScript>();
	Steps(1);
	EXPECT_EQ(b.enemyHPBar->GetComponent<Slider>()->Value(), 0.0f);
}

TEST_F(NewHumanScriptTest, CreationSetsUpFromTheTemplate)
{
	NewHumanScript& p = Person(Vec3(2.0f, 0.0f, 3.0f));
	EXPECT_FALSE(p.humanObjectIsExists);
	// The small random offset: x and z only, within 0.01.
	const Vec3 at = p.transform().Position();
	EXPECT_GE(at.x, 2.0f);
	EXPECT_LE(at.x, 2.01f);
	EXPECT_GE(at.z, 3.0f);
	EXPECT_LE(at.z, 3.01f);
	EXPECT_EQ(at.y, 0.0f);
	EXPECT_EQ(p.SavedHP(), p.enemyHP);
	EXPECT_NE(p.CollectedMaterial(), nullptr);
	EXPECT_EQ(AnimOf(p).GetFloat("PosY"), 0.0f);
}

// ---- Joining the boss fight ---------------------------------------------------------------------

struct FightCase
{
	const char* name;
	bool heroPresent;
	bool bossActive;
	bool loseRunning;
	bool joins;
};
// Names the case in test names (its pointers would otherwise print as bytes that differ per run).
void PrintTo(const FightCase& c, std::ostream* os) { *os << c.name; }


class NewHumanFightTest : public NewHumanScriptTest, public testing::WithParamInterface<FightCase>
{
};

TEST_P(NewHumanFightTest, FollowerTouchingTheBossJoinsTheFight)
{
	const FightCase c = GetParam();
	MainScript* hero = c.heroPresent ? &StandInHero(Vec3(0.0f, 0.0f, -20.0f)) : nullptr;
	Ground(0.0f);
	GameObject& boss = game.Spawn("templates/boss", Vec3(0.0f, 0.0f, 5.0f));
	boss.GetComponent<NewHumanScript>()->isActive = c.bossActive;
	NewHumanScript& p = Person(Vec3(0.0f));
	p.gameObject().SetLayer(game.project.LayerByName("Recruited")); // followers meet the boss
	p.isLoseRunning = c.loseRunning;
	Steps(2);
	EXPECT_FALSE(p.IsOutOfPlay());

	p.transform().SetPosition(Vec3(0.0f, 0.0f, 4.5f));
	Steps(1);
	EXPECT_EQ(p.IsOutOfPlay(), c.joins);
	EXPECT_EQ(p.isNavMeshing, !c.joins);
	EXPECT_EQ(AnimOf(p).GetBool("isFight"), c.joins);
	if (hero != nullptr)
	{
		EXPECT_EQ(hero->FightIsStarted(), c.joins);
	}
}

INSTANTIATE_TEST_SUITE_P(Rules, NewHumanFightTest,
	testing::Values(FightCase{"joins", true, true, false, true},
		FightCase{"bossInactive", true, false, false, false},
		FightCase{"loseRunning", true, true, true, false},
		FightCase{"noHero", false, true, false, false}),
	[](const testing::TestParamInfo<FightCase>& info) { return std::string(info.param.name); });

TEST_F(NewHumanScriptTest, APersonInTheFightIgnoresHazards)
{
	StandInHero(Vec3(0.0f, 0.0f, -20.0f));
	Ground(0.0f);
	game.Spawn("templates/boss", Vec3(0.0f, 0.0f, 0.5f));
	NewHumanScript& p = Person(Vec3(0.0f));
	p.gameObject().SetLayer(game.project.LayerByName("Recruited"));
	Steps(1);
	ASSERT_TRUE(p.IsOutOfPlay());
	ObjectRef person(p.gameObject());
	game.Spawn("templates/hazard", Vec3(0.0f, 0.5f, 0.0f));
	Simulate(2.0f);
	EXPECT_NE(person, nullptr);
	EXPECT_FALSE(AnimOf(p).GetBool("isDead"));
	EXPECT_TRUE(p.isActive);
}

} // namespace
} // namespace lineup
