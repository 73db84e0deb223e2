// The trigger markers: a following group trades itself for one live zombie, a fail trigger fires
// once on the ground, a pickup vanishes once on the player's touch.
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "game/crowd/CoinScript.h"
#include "game/crowd/CrowdScene.h"
#include "game/crowd/CrowdScript.h"
#include "game/crowd/EnemyScript.h"
#include "game/crowd/LoseColliderScript.h"
#include "game/crowd/NewHumanScript.h"

#include <gtest/gtest.h>

#include <string>

namespace lineup {
namespace {

// The helpers return references into objects the scene may remove during a step. A test that
// expects a removal therefore keeps an ObjectRef, which compares equal to nullptr once the object
// is gone, and leaves the plain reference alone from then on.
class TriggerMarkersTest : public CrowdScene
{
protected:
	/// A person with a group, the group detached from it as the hero does when it takes it over.
	CrowdScript& Group(const Vec3& at, bool following)
	{
		GameObject& person = game.Spawn("templates/crowd_group", at);
		GameObject& group = *person.GetComponent<NewHumanScript>()->humanObject;
		// Once detached, the group can be moved by itself: a later SetPosition on it leaves the
		// person standing at `at`.
		group.SetParent(nullptr, true);
		CrowdScript& g = *group.GetComponent<CrowdScript>();
		// A freshly spawned group is not following, so a test that wants a trade has to set this
		// flag.
		g.isFollowing = following;
		return g;
	}
	EnemyScript& Zombie(const Vec3& at) { return *game.Spawn("templates/zombie", at).GetComponent<EnemyScript>(); }
	/// A trigger body on the player's layer, tagged `tag` ("" for none).
	GameObject& Toucher(const std::string& tag, const Vec3& at)
	{
		// The tag brings its own comma, so an empty one drops the whole key and the JSON stays
		// valid. It goes in unescaped: pass plain names without quotes or backslashes.
		const std::string tagJson = tag.empty() ? "" : "\"tag\": \"" + tag + "\", ";
		// The tag is part of the template name, so "test/toucher" and "test/toucherHuman" can both
		// be loaded in one test. The box stands on its position: center 1 and height 2 span y from
		// 0 to 2, and 0.4 to each side in x and z.
		const Template* t = game.LoadText("test/toucher" + tag, "{\"root\": {\"name\": \"Toucher\", " + tagJson +
			"\"layer\": \"Player\", \"components\": [{\"type\": \"BoxCollider\", \"isTrigger\": true, \"center\": [0, 1, 0], "
			"\"size\": [0.8, 2, 0.8]}, {\"type\": \"Rigidbody\", \"isKinematic\": true, \"useGravity\": false}]}}");
		// A reference must be returned even if loading fails; this bare object has neither the
		// collider nor the body described above.
		if (t == nullptr)
			return game.scene().CreateObject("Toucher");
		return game.Spawn(*t, at);
	}
};

// ---- Follower groups ----------------------------------------------------------------------------

struct TradeCase
{
	const char* name;
	bool following;
	bool zombieActive;
	// Covers both sides of the trade: zombie and group must go together or both stay.
	bool traded;
};
// Names the case in test names (its pointers would otherwise print as bytes that differ per run).
void PrintTo(const TradeCase& c, std::ostream* os) { *os << c.name; }


class CrowdTradeTest : public TriggerMarkersTest, public testing::WithParamInterface<TradeCase>
{
};

TEST_P(CrowdTradeTest, AFollowingGroupTradesItselfForALiveZombie)
{
	const TradeCase c = GetParam();
	Ground(0.0f);
	EnemyScript& z = Zombie(Vec3(0.0f, 0.0f, 5.0f));
	z.isActive = c.zombieActive;
	CrowdScript& g = Group(Vec3(0.0f, 0.0f, -5.0f), c.following);
	ObjectRef zombie(z.gameObject());
	ObjectRef group(g.gameObject());
	Steps(2);
	// The pair is still 10 units apart here, so nothing may have been traded. Stopping on failure
	// also keeps the next line from using a removed group through `g`.
	ASSERT_NE(group, nullptr);

	g.transform().SetPosition(Vec3(0.0f, 0.0f, 5.0f));
	Steps(1);
	EXPECT_EQ(zombie == nullptr, c.traded);
	EXPECT_EQ(group == nullptr, c.traded);
	Steps(5); // a lasting contact changes nothing more
	EXPECT_EQ(zombie == nullptr, c.traded);
	EXPECT_EQ(group == nullptr, c.traded);
}

// Each refused case switches off just one of the two conditions, so each condition is shown to be
// needed by itself.
INSTANTIATE_TEST_SUITE_P(Rules, CrowdTradeTest,
	testing::Values(TradeCase{"traded", true, true, true}, TradeCase{"notFollowing", false, true, false},
		TradeCase{"zombieOutOfPlay", true, false, false}),
	[](const testing::TestParamInfo<TradeCase>& info) { return std::string(info.param.name); });

TEST_F(TriggerMarkersTest, APersonKnowsTheGroupRidingOnIt)
{
	GameObject& person = game.Spawn("templates/crowd_group", Vec3(0.0f));
	NewHumanScript& p = *person.GetComponent<NewHumanScript>();
	EXPECT_TRUE(p.humanObjectIsExists);
	ASSERT_NE(p.humanObject, nullptr);
	const CrowdScript* g = p.humanObject->GetComponent<CrowdScript>();
	ASSERT_NE(g, nullptr);
	EXPECT_FALSE(g->isFollowing);
	EXPECT_TRUE(g->IsActive());
	EXPECT_NE(g->CollectedMaterial(), nullptr);
	EXPECT_EQ(p.humanObject->Parent(), &person);
}

TEST_F(TriggerMarkersTest, AGroupTradesForOneZombieOnlyWhenTouchingTwo)
{
	Ground(0.0f);
	ObjectRef left(Zombie(Vec3(-0.45f, 0.0f, 5.0f)).gameObject());
	ObjectRef right(Zombie(Vec3(0.45f, 0.0f, 5.0f)).gameObject());
	CrowdScript& g = Group(Vec3(0.0f, 0.0f, -5.0f), true);
	ObjectRef group(g.gameObject());
	Steps(2);
	// Midway between zombies at x -0.45 and 0.45, the group meets both in the same step.
	g.transform().SetPosition(Vec3(0.0f, 0.0f, 5.0f));
	Steps(1);
	EXPECT_EQ(group, nullptr);
	// Counts the removed zombies; either one may be taken, since the order of the two contacts is
	// not part of the rule.
	EXPECT_EQ((left == nullptr ? 1 : 0) + (right == nullptr ? 1 : 0), 1);
}

TEST_F(TriggerMarkersTest, TwoGroupsOnOneZombieTradeOnlyOne)
{
	Ground(0.0f);
	ObjectRef zombie(Zombie(Vec3(0.0f, 0.0f, 5.0f)).gameObject());
	CrowdScript& a = Group(Vec3(-3.0f, 0.0f, -5.0f), true);
	CrowdScript& b = Group(Vec3(3.0f, 0.0f, -5.0f), true);
	ObjectRef first(a.gameObject());
	ObjectRef second(b.gameObject());
	Steps(2);
	a.transform().SetPosition(Vec3(0.0f, 0.0f, 5.0f));
	b.transform().SetPosition(Vec3(0.0f, 0.0f, 5.0f));
	Steps(1);
	EXPECT_EQ(zombie, nullptr);
	EXPECT_EQ((first == nullptr ? 1 : 0) + (second == nullptr ? 1 : 0), 1);
}

// ---- Fail triggers ------------------------------------------------------------------------------

TEST_F(TriggerMarkersTest, AFailTriggerCallsFakeFailOnceOnTheGround)
{
	Ground(0.0f);
	MainScript& hero = StandInHero(Vec3(0.0f, 0.0f, -5.0f));
	GameObject& trigger = game.Spawn("templates/fail_trigger", Vec3(0.0f, 3.0f, 0.0f));
	LoseColliderScript& lose = *trigger.GetComponent<LoseColliderScript>();
	// Refers to the hero's own state field. The hero's hooks are off, so nothing counts the timer
	// down between steps: it can be compared with failTime exactly, and a zero written later stays
	// zero unless FakeFail runs again.
	float& failTimer = *FieldOf<float>(hero, "failTimer");
	Steps(3);
	EXPECT_TRUE(lose.IsActive());
	EXPECT_FALSE(hero.IsDestroyed());

	trigger.transform().SetPosition(Vec3(0.0f, 0.2f, 0.0f));
	Steps(1);
	EXPECT_FALSE(lose.IsActive());
	// This is a state of the hero, not the removal of its object, which is still read through
	// `hero` and `failTimer` below.
	EXPECT_TRUE(hero.IsDestroyed());
	EXPECT_FLOAT_EQ(failTimer, MainScript::failTime);

	// A second FakeFail would start the countdown again: it must not come, neither from the lasting
	// contact nor from a second touch.
	failTimer = 0.0f;
	Steps(5);
	trigger.transform().SetPosition(Vec3(0.0f, 3.0f, 0.0f));
	// Two steps clear of the ground end the contact, so lowering the trigger again is a new touch.
	Steps(2);
	trigger.transform().SetPosition(Vec3(0.0f, 0.2f, 0.0f));
	Steps(2);
	EXPECT_EQ(failTimer, 0.0f);
}

TEST_F(TriggerMarkersTest, AFailTriggerIgnoresAnythingButTheGround)
{
	Ground(0.0f);
	MainScript& hero = StandInHero(Vec3(0.0f, 0.0f, -5.0f));
	// The hero is 10 units away and in play, so this zombie starts running in the third step; the
	// overlap with the trigger is there from the first.
	Zombie(Vec3(0.0f, 0.0f, 5.0f));
	GameObject& trigger = game.Spawn("templates/fail_trigger", Vec3(0.0f, 1.0f, 5.0f)); // in the zombie
	Steps(5);
	EXPECT_TRUE(trigger.GetComponent<LoseColliderScript>()->IsActive());
	EXPECT_FALSE(hero.IsDestroyed());
}

TEST_F(TriggerMarkersTest, AFailTriggerWithoutAPlayerStillFiresOnlyOnce)
{
	Ground(0.0f);
	GameObject& trigger = game.Spawn("templates/fail_trigger", Vec3(0.0f, 0.2f, 0.0f));
	Steps(3);
	EXPECT_FALSE(trigger.GetComponent<LoseColliderScript>()->IsActive());
	// No hero was found, yet the trigger is spent: going inactive does not depend on having
	// someone to call.
	EXPECT_EQ(*FieldOf<ObjectRef>(*trigger.GetComponent<LoseColliderScript>(), "pObject"), nullptr);
}

// ---- Pickups ------------------------------------------------------------------------------------

TEST_F(TriggerMarkersTest, APickupIgnoresAnythingButThePlayer)
{
	GameObject& coin = game.Spawn("templates/coin", Vec3(0.0f));
	ObjectRef kept(coin);
	Toucher("", Vec3(0.0f));
	// Both touchers are on the player's layer and overlap the coin from the start, so only the tag
	// can make the coin ignore them.
	Toucher("Human", Vec3(0.0f));
	Steps(10);
	CoinScript& c = *coin.GetComponent<CoinScript>();
	EXPECT_TRUE(c.IsActive());
	EXPECT_TRUE(c.rendererObject->GetComponent<MeshRenderer>()->IsShown());
	// Longer than the 3.5 s removal delay, so a removal wrongly begun in the first 10 steps would
	// have happened by the end.
	Simulate(4.0f);
	EXPECT_NE(kept, nullptr);
}

TEST_F(TriggerMarkersTest, APickupVanishesAtOnceAndIsRemovedAfterThreeAndAHalfSeconds)
{
	GameObject& coin = game.Spawn("templates/coin", Vec3(0.0f));
	CoinScript& c = *coin.GetComponent<CoinScript>();
	MeshRenderer& disc = *c.rendererObject->GetComponent<MeshRenderer>();
	ParticleSystem& sparkle = *c.particleObject->GetComponent<ParticleSystem>();
	ObjectRef kept(coin);
	GameObject& ball = Toucher("Ball", Vec3(0.0f, 0.0f, -5.0f));
	Steps(2);
	ASSERT_TRUE(disc.IsShown());

	ball.transform().SetPosition(Vec3(0.0f));
	Steps(1);
	EXPECT_FALSE(c.IsActive());
	EXPECT_FALSE(disc.IsShown());
	EXPECT_TRUE(sparkle.IsPlaying());
	// Compared after the second touch to show that the effect was not started again.
	const int cycles = sparkle.Cycles();

	// Leaving and touching again within the 3.5 s does nothing.
	ball.transform().SetPosition(Vec3(0.0f, 0.0f, -5.0f));
	Steps(5);
	ball.transform().SetPosition(Vec3(0.0f));
	Steps(5);
	EXPECT_EQ(sparkle.Cycles(), cycles);

	// 11 steps since the pickup; removal falls due 3.5 s (175 steps) after it.
	Steps(170 - 11);
	// 170 steps after the pickup is 5 short of the 175 due, and the next 10 steps end 5 past it.
	// The margin on both sides absorbs rounding in the summed step times.
	EXPECT_NE(kept, nullptr);
	Steps(10);
	EXPECT_EQ(kept, nullptr);
}

} // namespace
} // namespace lineup
