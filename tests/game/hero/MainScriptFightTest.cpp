// How a level ends for the hero: the fight with the boss, death, the fail, the finish and the win.
#include "game/hero/HeroFixture.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/media/ParticleSystem.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Rigidbody.h"
#include "game/crowd/EnemyScript.h"
#include "game/crowd/NewHumanScript.h"

#include <vector>

namespace lineup {
namespace {

// Plays out the end of a level step by step and checks the state the hero script is left in. A
// fight starts with StartTheFight, then countdowns let the hero's side and the boss strike in turn
// until one side is gone. The helpers put the boss and the followers into the scene; a follower
// counts only once it is in followHumansList, which the tests reach by name through S. In the
// checks gameState 1 stands for a level still open, 2 for the fail and 3 for the win, while
// isGameEnded is a separate flag that a won fight leaves false.
class Fight : public HeroTest
{
public:
	/// The boss of the content (animator, particle effects) at `hp` hit points.
	NewHumanScript& SpawnBoss(const Vec3& at, int hp)
	{
		NewHumanScript& boss = *game.Spawn("templates/boss", at).GetComponent<NewHumanScript>();
		boss.enemyHP = hp;
		return boss;
	}

	/// A crowd follower standing at `at`, listed with the hero.
	GameObject& Follower(const Vec3& at)
	{
		GameObject& f = SpawnPerson(at);
		S<std::vector<ObjectRef>>("followHumansList").push_back(ObjectRef(f));
		return f;
	}

	// Reads the script of the follower itself, so the object must still exist: a killed follower
	// leaves the hero's list but stays in the scene.
	static bool Killed(const GameObject& follower) { return follower.GetComponent<NewHumanScript>()->IsOutOfPlay(); }
	bool HeroAnim(const char* name) const { return heroObject->GetComponent<Animator>()->GetBool(name); }
	static bool AnimOf(const GameObject& o, const char* name) { return o.GetComponent<Animator>()->GetBool(name); }
};

// bossAttack 2, three followers plus the hero, the followers nearer to the boss than the hero.
struct WorkedCase
{
	const char* name;
	int hp;
	bool won;
};
// GoogleTest finds this by argument lookup and prints the case name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const WorkedCase& c, std::ostream* os) { *os << c.name; }

class FightWorkedCase : public Fight, public testing::WithParamInterface<WorkedCase>
{
};

// Follows one fight blow by blow. Each blow of the hero's side takes 2 hit points, and each answer
// of the boss kills up to 2 fighters, so the boss's starting hit points alone decide who is left.
TEST_P(FightWorkedCase, BossAttackTwoAgainstThreeFollowersAndTheHero)
{
	const WorkedCase& c = GetParam();
	GroundStrip(-5.0f, 20.0f);
	SpawnHero({{"isCrowdMode", true}}, Vec3(0.0f, 0.0f, 5.0f));
	NewHumanScript& boss = SpawnBoss(Vec3(0.0f, 0.0f, 10.0f), c.hp);
	// Distances to the boss are about 3.2, 1 and 2.2, and 5 for the hero. The farthest follower is
	// listed first, so a boss that took victims in list order would kill the wrong ones.
	GameObject& far = Follower(Vec3(1.0f, 0.0f, 7.0f));
	GameObject& nearest = Follower(Vec3(0.0f, 0.0f, 9.0f));
	GameObject& second = Follower(Vec3(-1.0f, 0.0f, 8.0f));
	StartStanding();

	hero->StartTheFight();
	EXPECT_TRUE(hero->FightIsStarted());
	Steps(StepsFor(hero->humanAttackTime));
	EXPECT_EQ(boss.enemyHP, c.hp - 2) << "the first blow of the hero's side";
	EXPECT_TRUE(AnimOf(boss.gameObject(), "isFight"));

	Steps(StepsFor(hero->enemyAttackTime));
	// 2 < 3 + 1: the boss kills the two fighters nearest to it.
	EXPECT_TRUE(Killed(nearest));
	EXPECT_TRUE(Killed(second));
	EXPECT_FALSE(Killed(far));
	EXPECT_FALSE(hero->IsDestroyed());
	// An assertion that stops the test, because the next line reads entry 0.
	ASSERT_EQ(hero->FollowHumansList().size(), 1u);
	EXPECT_EQ(hero->FollowHumansList()[0].Get(), &far);

	// The second blow: 4 - 2 - 2 = 0 beats the boss, while 5 - 2 - 2 = 1 leaves it standing for
	// one more answer.
	Steps(StepsFor(hero->humanAttackTime));
	if (c.won)
	{
		EXPECT_LE(boss.enemyHP, 0);
		EXPECT_TRUE(boss.IsOutOfPlay()) << "the boss died";
		EXPECT_FALSE(hero->FightIsStarted());
		EXPECT_EQ(hero->gameState, 3);
		EXPECT_TRUE(HeroAnim("isWin"));
		EXPECT_FALSE(hero->isGameEnded) << "a won fight does not end the level";
		return;
	}
	EXPECT_EQ(boss.enemyHP, 1);
	Steps(StepsFor(hero->enemyAttackTime));
	// Two fighters left and 2 is not less than 2: both die, and the fight is over.
	EXPECT_TRUE(hero->IsDestroyed());
	EXPECT_TRUE(Killed(far));
	EXPECT_TRUE(hero->FollowHumansList().empty());
	EXPECT_FALSE(hero->FightIsStarted());
	EXPECT_EQ(hero->gameState, 1) << "the fail comes in the next step";
	// The step that ended the fight left a dead hero with an empty list; the fail is raised from
	// that state one step later.
	Steps(1);
	EXPECT_EQ(hero->gameState, 2);
	EXPECT_TRUE(hero->isGameEnded);
	EXPECT_TRUE(AnimOf(boss.gameObject(), "isWin")) << "the boss cheers";
}

// Four is the most hit points that two blows of 2 can take, so the two cases sit on either side of
// the limit. The case names become part of the test names, which is why they hold no spaces.
INSTANTIATE_TEST_SUITE_P(Boss, FightWorkedCase, testing::Values(WorkedCase{"FourHitPointsWin", 4, true}, WorkedCase{"FiveHitPointsLose", 5, false}),
	[](const testing::TestParamInfo<WorkedCase>& info) { return info.param.name; });

TEST_F(Fight, TheHeroNearestToTheBossDiesFirstThenTheNearestFollower)
{
	GroundStrip(-5.0f, 20.0f);
	SpawnHero({{"isCrowdMode", true}}, Vec3(0.0f, 0.0f, 9.0f));
	SpawnBoss(Vec3(0.0f, 0.0f, 10.0f), 10);
	// The followers are 4, 3 and 5 away from the boss and the hero is 1 away. With two victims per
	// answer the boss takes the hero and then b, although b is second in the list.
	GameObject& a = Follower(Vec3(0.0f, 0.0f, 6.0f));
	GameObject& b = Follower(Vec3(0.0f, 0.0f, 7.0f));
	GameObject& c = Follower(Vec3(0.0f, 0.0f, 5.0f));
	StartStanding();

	hero->StartTheFight();
	Steps(StepsFor(hero->humanAttackTime) + StepsFor(hero->enemyAttackTime));
	EXPECT_TRUE(hero->IsDestroyed());
	EXPECT_TRUE(HeroAnim("isDead"));
	EXPECT_TRUE(Killed(b)) << "a dead hero is no longer considered";
	EXPECT_FALSE(Killed(a));
	EXPECT_FALSE(Killed(c));
	// The followers fight on: no fail while they live.
	EXPECT_TRUE(hero->FightIsStarted());
	// A dead hero without followers would have failed in the next step, so two quiet steps show
	// that the living followers hold the fail back.
	Steps(2);
	EXPECT_EQ(hero->gameState, 1);
}

TEST_F(Fight, BlowsAlternateAndTheEnemyTimerKeepsItsValueAtTheStart)
{
	GroundStrip(-5.0f, 20.0f);
	SpawnHero({{"humanAttackTime", 0.1f}, {"enemyAttackTime", 0.3f}, {"bossAttack", 1}}, Vec3(0.0f, 0.0f, 5.0f));
	NewHumanScript& boss = SpawnBoss(Vec3(0.0f, 0.0f, 10.0f), 10);
	StartStanding();
	// A value unlike enemyAttackTime, so that a reset by StartTheFight would show. Only the
	// countdown of the hero's side is set at the start; the boss's is set by the first blow.
	S<float>("enemyAttackTimer") = 0.7f;
	hero->StartTheFight();
	EXPECT_FLOAT_EQ(S<float>("enemyAttackTimer"), 0.7f);
	EXPECT_FLOAT_EQ(S<float>("humanAttackTimer"), 0.1f);

	Steps(StepsFor(0.1f));
	EXPECT_EQ(boss.enemyHP, 9);
	EXPECT_FLOAT_EQ(S<float>("enemyAttackTimer"), 0.3f) << "restarted by the blow";
	// While the boss's countdown runs the hero's side does not strike.
	Steps(StepsFor(0.3f) - 1);
	EXPECT_EQ(boss.enemyHP, 9);
	EXPECT_FALSE(hero->IsDestroyed());
	// 1 is not less than 0 + 1: the lone hero dies and the fight ends.
	Steps(1);
	EXPECT_TRUE(hero->IsDestroyed());
	EXPECT_FALSE(hero->FightIsStarted());
}

TEST_F(Fight, StartTheFightPlaysEveryEffectOnceAndIsIgnoredDuringAFightOrAfterTheEnd)
{
	GroundStrip(-5.0f, 20.0f);
	SpawnHero({{"fightParticle", "RunDust"}}, Vec3(0.0f, 0.0f, 5.0f));
	NewHumanScript& boss = SpawnBoss(Vec3(0.0f, 0.0f, 10.0f), 10);
	// Spawned from the template because the check below follows this person's fightParticle.
	GameObject& withEffect = game.Spawn("templates/person", Vec3(2.0f, 0.0f, 5.0f));
	S<std::vector<ObjectRef>>("followHumansList").push_back(ObjectRef(withEffect));
	StartStanding();

	hero->StartTheFight();
	EXPECT_TRUE(hero->fightParticle->GetComponent<ParticleSystem>()->IsPlaying());
	EXPECT_TRUE(boss.fightParticle->GetComponent<ParticleSystem>()->IsPlaying());
	EXPECT_TRUE(withEffect.GetComponent<NewHumanScript>()->fightParticle->GetComponent<ParticleSystem>()->IsPlaying());

	// Lets the countdown run down a little, so that a second start would be seen as a jump back to
	// the full time.
	Steps(3);
	const float timer = S<float>("humanAttackTimer");
	hero->StartTheFight();
	EXPECT_FLOAT_EQ(S<float>("humanAttackTimer"), timer) << "ignored during a fight";

	// A new hero has no fight running, so this refusal cannot come from the rule checked just
	// above.
	SpawnHero({}, Vec3(0.0f, 0.0f, 0.0f));
	hero->isGameEnded = true;
	hero->StartTheFight();
	EXPECT_FALSE(hero->FightIsStarted()) << "ignored after the end";
}

TEST_F(Fight, TheMotionWaitsDuringAFightAndRunsOnAfterAWonOne)
{
	GroundStrip(-5.0f, 40.0f);
	// One blow of 10 takes all 10 hit points, so the fight is over at the first strike and the
	// boss never answers.
	SpawnHero({{"bossAttack", 10}}, Vec3(0.0f, 0.0f, 5.0f));
	SpawnBoss(Vec3(0.0f, 0.0f, 30.0f), 10);
	StartStanding();
	Run(0.0f);
	hero->StartTheFight();
	const Vec3 at = HeroPosition();
	Steps(StepsFor(hero->humanAttackTime) - 1);
	EXPECT_EQ(HeroPosition(), at);
	Steps(1); // the boss dies in this step; the gate opens again in the same step
	EXPECT_EQ(hero->gameState, 3);
	// Exactly one step of travel: the hero stood still through the whole countdown and moved only
	// in the step that ended the fight.
	EXPECT_NEAR(HeroPosition().z, at.z + hero->heroSpeed * step, 1e-4f);
}

TEST_F(Fight, FailIsIgnoredTheSecondTime)
{
	SpawnHero();
	// Slowed down first, so that the return to 1 can be seen.
	game.world->time().SetTimeScale(0.4f);
	hero->Fail();
	EXPECT_EQ(hero->gameState, 2);
	EXPECT_TRUE(hero->isGameEnded);
	EXPECT_FALSE(hero->IsHeroMoving());
	EXPECT_FLOAT_EQ(game.world->time().TimeScale(), 1.0f);
	EXPECT_FLOAT_EQ(S<float>("failCanvasTimer"), MainScript::failCanvasTime);

	// Takes some time off the fail-screen countdown; a restart by the second Fail would bring it
	// back to the full value.
	Steps(10);
	hero->gameState = 1; // as a later level flow would
	hero->Fail();
	EXPECT_EQ(hero->gameState, 1);
	EXPECT_LT(S<float>("failCanvasTimer"), MainScript::failCanvasTime) << "no second fail-screen countdown";
}

TEST_F(Fight, SetDeadOnceRemovesTheAgentCheersTheZombiesAndRemovesTheFiguresLater)
{
	GroundStrip(-5.0f, 20.0f);
	SpawnHero();
	heroObject->AddComponent<NavAgent>();
	GameObject& figure = game.scene().CreateObject("Figure");
	hero->realHumanObjects.push_back(ObjectRef(figure));
	EnemyScript& zombie = *game.Spawn("templates/zombie", Vec3(0.0f, 0.0f, 15.0f)).GetComponent<EnemyScript>();
	StartStanding();
	// Set by hand so that the check after SetDead can tell an untouched flag from one that was
	// never set.
	S<bool>("isHeroMoving") = true;

	hero->SetDead();
	EXPECT_TRUE(hero->IsDestroyed());
	EXPECT_TRUE(HeroAnim("isDead"));
	EXPECT_FALSE(HeroAnim("isFight"));
	EXPECT_FALSE(zombie.isActive);
	EXPECT_TRUE(AnimOf(zombie.gameObject(), "isWin"));
	EXPECT_TRUE(hero->IsHeroMoving()) << "SetDead does not stop the run flag";
	// Unlike the plain reference, an ObjectRef compares equal to null once its object is gone, so
	// it can still be asked after the removal.
	ObjectRef figureRef(figure);
	Steps(1);
	EXPECT_EQ(heroObject->GetComponent<NavAgent>(), nullptr);
	// Dead without followers: the next step fails.
	EXPECT_EQ(hero->gameState, 2);
	// With the step above, this stops 0.08 s short of deathTime; the next 0.2 s carries on to 0.12
	// s past it.
	game.Simulate(hero->deathTime - 0.1f);
	EXPECT_NE(figureRef, nullptr);
	game.Simulate(0.2f);
	EXPECT_EQ(figureRef, nullptr);

	// A second SetDead does nothing: a zombie made active again is not cheered again.
	zombie.isActive = true;
	hero->SetDead();
	EXPECT_TRUE(zombie.isActive);
}

TEST_F(Fight, ZombiesAreStoppedOrCheeredOnlyWhileActive)
{
	GroundStrip(-5.0f, 20.0f);
	SpawnHero();
	EnemyScript& a = *game.Spawn("templates/zombie", Vec3(2.0f, 0.0f, 10.0f)).GetComponent<EnemyScript>();
	EnemyScript& b = *game.Spawn("templates/zombie", Vec3(-2.0f, 0.0f, 10.0f)).GetComponent<EnemyScript>();
	b.isActive = false;
	Steps(2);
	hero->SetZombiesStop();
	EXPECT_FALSE(a.isActive);
	EXPECT_TRUE(a.gameObject().GetComponent<Rigidbody>()->IsKinematic());
	EXPECT_FALSE(b.gameObject().GetComponent<Rigidbody>()->IsKinematic()) << "an inactive zombie is left alone";
	// The order matters: SetZombiesStop has already made the first zombie inactive, so
	// SetZombiesWin passes it over.
	hero->SetZombiesWin();
	EXPECT_FALSE(AnimOf(a.gameObject(), "isWin")) << "already stopped: not cheered";
}

TEST_F(Fight, FakeWinRaisesTheStoredLevelStopsTheZombiesAndEndsTheLevel)
{
	struct Case
	{
		int stored; ///< 0: nothing stored
		int expected;
	};
	// With nothing stored the level counts as 1 and rises to 2; a stored 5 rises to 6.
	for (const Case c : {Case{0, 2}, Case{5, 6}})
	{
		SCOPED_TRACE(c.stored);
		// A fixture of its own for each case, so that neither the stored level nor the time scale
		// carries over.
		GameFixture fresh;
		if (c.stored > 0)
			fresh.world->prefs().SetInt("CurrentLevelQRT", c.stored);
		const Template* t = fresh.Load("templates/player");
		ASSERT_NE(t, nullptr);
		EnemyScript& zombie = *fresh.Spawn("templates/zombie", Vec3(3.0f, 0.0f, 10.0f)).GetComponent<EnemyScript>();
		MainScript& h = *fresh.Spawn(*t).GetComponent<MainScript>();
		h.StartTheTrain();
		StateOf<bool>(h, "isHeroMoving") = true;
		fresh.world->time().SetTimeScale(0.3f);
		h.FakeWin(Vec3(1.0f, 0.0f, 4.0f));
		EXPECT_EQ(fresh.world->prefs().GetInt("CurrentLevelQRT", 1), c.expected);
		EXPECT_TRUE(StateOf<bool>(h, "isWinRunning"));
		EXPECT_EQ(StateOf<Vec3>(h, "winPos"), Vec3(1.0f, 0.0f, 4.0f));
		EXPECT_TRUE(h.isGameEnded);
		EXPECT_FALSE(h.IsHeroMoving());
		EXPECT_FLOAT_EQ(fresh.world->time().TimeScale(), 1.0f);
		EXPECT_FALSE(zombie.isActive);
		EXPECT_EQ(h.gameState, 1) << "the win comes at the end of the run";
	}
}

TEST_F(Fight, TheWinRunSnapsOntoTheFinishPointAndWins)
{
	GroundStrip(-5.0f, 20.0f);
	SpawnHero({{"heroSpeed", 10.0f}});
	StartStanding();
	// 1.05 units along +x at 0.2 per step: five steps of travel leave 0.05, within 1.5 steps.
	hero->FakeWin(HeroPosition() + Vec3(1.05f, 0.0f, 0.0f));
	const Vec3 target = S<Vec3>("winPos");
	for (int i = 0; i < 4; ++i)
	{
		Steps(1);
		EXPECT_TRUE(S<bool>("isWinRunning"));
		EXPECT_NEAR(heroObject->transform().LocalEulerAngles().y, 90.0f, 1e-3f) << "faces its way";
	}
	// Four steps of 0.2 cover 0.8 of the 1.05 units, which leaves 0.25 and the run still going.
	EXPECT_NEAR(HeroPosition().x, target.x - 0.25f, 1e-4f);
	Steps(1);
	EXPECT_FALSE(S<bool>("isWinRunning"));
	// Compared exactly: plain steps of 0.2 would end 0.05 short of the point or 0.15 beyond it.
	EXPECT_EQ(HeroPosition(), target);
	EXPECT_EQ(hero->gameState, 3);
	EXPECT_TRUE(HeroAnim("isWin"));
	// The run ignores the gate: it ran although the level had ended.
	EXPECT_TRUE(hero->isGameEnded);
}

TEST_F(Fight, WinCheersTheLiveFollowersAndOnlyALiveHero)
{
	for (const bool dead : {false, true})
	{
		SCOPED_TRACE(dead);
		SpawnHero();
		GameObject& f = game.Spawn("templates/person", Vec3(2.0f, 0.0f, 0.0f));
		S<std::vector<ObjectRef>>("followHumansList").push_back(ObjectRef(f));
		// An empty reference in the list, which Win has to step over.
		S<std::vector<ObjectRef>>("followHumansList").push_back(ObjectRef());
		// Sets only the flag, without the animation and the other effects of SetDead, so the cheer
		// depends on the flag alone.
		S<bool>("isDestroyed") = dead;
		game.world->time().SetTimeScale(0.5f);
		hero->Win();
		EXPECT_EQ(hero->gameState, 3);
		EXPECT_FLOAT_EQ(game.world->time().TimeScale(), 1.0f);
		EXPECT_EQ(HeroAnim("isWin"), !dead);
		EXPECT_TRUE(AnimOf(f, "isWin"));
		EXPECT_FALSE(hero->isGameEnded);
	}
}

TEST_F(Fight, FakeFailDropsTheHeroReleasesTheFollowersAndFailsOneSecondLater)
{
	GroundStrip(-5.0f, 20.0f);
	SpawnHero({{"heroSpeed", 6.0f}});
	GameObject& f = game.Spawn("templates/person", Vec3(0.0f, 0.0f, -2.0f));
	S<std::vector<ObjectRef>>("followHumansList").push_back(ObjectRef(f));
	EnemyScript& zombie = *game.Spawn("templates/zombie", Vec3(3.0f, 0.0f, 10.0f)).GetComponent<EnemyScript>();
	StartStanding();
	// The followers take their running direction from this angle; 90 makes the copy
	// distinguishable from a heading of 0.
	S<float>("baseAngle") = 90.0f;

	hero->FakeFail();
	Rigidbody& body = *heroObject->GetComponent<Rigidbody>();
	EXPECT_FALSE(body.IsKinematic());
	EXPECT_TRUE(body.useGravity);
	EXPECT_TRUE(hero->IsDestroyed());
	EXPECT_FLOAT_EQ(S<float>("failTimer"), MainScript::failTime);
	EXPECT_TRUE(HeroAnim("isDead"));
	EXPECT_TRUE(f.GetComponent<NewHumanScript>()->IsGoingForward());
	EXPECT_FLOAT_EQ(f.GetComponent<NewHumanScript>()->DestinationAngle(), 90.0f);
	EXPECT_FALSE(zombie.isActive);

	const float y = HeroPosition().y;
	// Stops one step before the countdown ends, so the step after it pins down when the fail
	// comes.
	Steps(StepsFor(MainScript::failTime) - 1);
	EXPECT_LT(HeroPosition().y, y - 1.0f) << "falls through the ground under gravity";
	EXPECT_EQ(hero->gameState, 1) << "a follower lives: only the countdown fails";
	Steps(1);
	EXPECT_EQ(hero->gameState, 2);
}

TEST_F(Fight, AFailTriggerAfterTheFinishStillKillsButDoesNotFail)
{
	GroundStrip(-5.0f, 20.0f);
	SpawnHero();
	StartStanding();
	// The finish comes first and ends the level, so the FakeFail after it may drop the hero but
	// must not lead to a fail.
	hero->FakeWin(HeroPosition() + Vec3(0.0f, 0.0f, 20.0f));
	hero->FakeFail();
	EXPECT_TRUE(HeroAnim("isDead"));
	Steps(StepsFor(MainScript::failTime) + 1);
	// Rules out the fail only; whether the win has been reached by now is left open.
	EXPECT_NE(hero->gameState, 2);
	EXPECT_EQ(S<float>("failCanvasTimer"), 0.0f);
}

} // namespace
} // namespace lineup

namespace lineup {
namespace {

TEST_F(Fight, ABeatenOrMissingBossStartsNoFightAndAVanishedOneEndsIt)
{
	GroundStrip(-5.0f, 20.0f);
	SpawnHero({}, Vec3(0.0f, 0.0f, 5.0f));
	StartStanding();
	hero->StartTheFight();
	EXPECT_FALSE(hero->FightIsStarted()) << "no boss in the scene";

	// Zero hit points count as beaten, so having a boss in the scene is not enough to start a
	// fight.
	NewHumanScript& boss = SpawnBoss(Vec3(0.0f, 0.0f, 10.0f), 0);
	hero->StartTheFight();
	EXPECT_FALSE(hero->FightIsStarted()) << "a beaten boss starts no new fight";

	boss.enemyHP = 10;
	hero->StartTheFight();
	ASSERT_TRUE(hero->FightIsStarted());
	// Removed in the middle of a fight. The reference to the boss must not be used after the
	// following steps, so only the hero is asked.
	game.scene().Destroy(boss.gameObject());
	Steps(StepsFor(hero->humanAttackTime) + 1);
	EXPECT_FALSE(hero->FightIsStarted()) << "the fight ends when its boss is gone";
}

} // namespace
} // namespace lineup
