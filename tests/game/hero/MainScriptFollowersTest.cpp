// The hero's trail, the figures placed on it, the crowd followers it steers and their release.
#include "game/hero/HeroFixture.h"

#include "engine/nav/NavAgent.h"
#include "game/crowd/NewHumanScript.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace lineup {
namespace {

using Followers = HeroTest;

TEST_F(Followers, TheTrailRecordsOnlyStepsOfMoreThanThreeThousandths)
{
	struct Case
	{
		float move; ///< horizontal move before each step
		size_t added;
	};
	const Case cases[] = {{0.0f, 0}, {0.002f, 0}, {0.004f, 10}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.move);
		SpawnHero();
		hero->StartTheTrain();
		for (int i = 0; i < 10; ++i)
		{
			heroObject->transform().SetPosition(HeroPosition() + Vec3(c.move, 0.0f, 0.0f));
			Steps(1);
		}
		EXPECT_EQ(hero->SavedPositionsList().size(), 1 + c.added);
		EXPECT_EQ(hero->SavedAnglesList().size(), hero->SavedPositionsList().size());
		EXPECT_EQ(S<Vec3>("prevPos"), HeroPosition());
		game.scene().DestroyAllExceptPersistent();
	}
}

TEST_F(Followers, TheTrailDoesNotGrowOutOfPlay)
{
	SpawnHero();
	heroObject->transform().SetPosition(Vec3(1.0f, 0.0f, 0.0f));
	Steps(3);
	EXPECT_EQ(hero->SavedPositionsList().size(), 1u);
}

/// A straight trail along +z, entries 1 apart at z = 0..count-1; entry i has height i / 10 and yaw
/// 10 i, so each answer shows which entry its height and angles came from.
void FillStraightTrail(HeroTest& t, int count)
{
	auto& positions = t.S<Vec3PieceList>("savedPositionsList");
	auto& angles = t.S<Vec3PieceList>("savedAnglesList");
	positions.clear();
	angles.clear();
	for (int i = 0; i < count; ++i)
	{
		positions.push_back(Vec3(0.0f, 0.1f * i, static_cast<float>(i)));
		angles.push_back(Vec3(0.0f, 10.0f * i, 0.0f));
	}
}

TEST_F(Followers, FindPositionBehindWorkedCases)
{
	SpawnHero();
	FillStraightTrail(*this, 8); // newest entry at z = 7, where the hero stands
	const Vec3 at(0.0f, 0.0f, 7.0f);
	struct Case
	{
		float dB;
		float z;     ///< expected position
		int entry;   ///< entry whose height and angles are expected
	};
	// 2.5 behind: between the entries 2 and 3 behind the newest, with the entry 4 behind's height
	// and angles; 1 behind: on the entry 1 behind, with the entry 2 behind's.
	const Case cases[] = {{2.5f, 4.5f, 3}, {1.0f, 6.0f, 5}, {0.4f, 6.6f, 5}, {6.5f, 0.5f, 0}, {7.0f, 0.0f, 0}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.dB);
		const auto r = hero->FindPositionBehind(c.dB, at);
		ASSERT_TRUE(r.has_value());
		EXPECT_NEAR((*r)[0].x, 0.0f, 1e-5f);
		EXPECT_NEAR((*r)[0].z, c.z, 1e-5f);
		EXPECT_FLOAT_EQ((*r)[0].y, 0.1f * c.entry);
		EXPECT_FLOAT_EQ((*r)[1].y, 10.0f * c.entry);
	}
}

TEST_F(Followers, FindPositionBehindEdges)
{
	SpawnHero();
	FillStraightTrail(*this, 4);
	for (const float dB : {0.0f, -1.0f})
	{
		SCOPED_TRACE(dB);
		const auto r = hero->FindPositionBehind(dB, Vec3(5.0f, 5.0f, 5.0f));
		ASSERT_TRUE(r.has_value());
		EXPECT_EQ((*r)[0], Vec3(0.0f));
		EXPECT_EQ((*r)[1], Vec3(0.0f));
	}
	// The curPos need not be on the trail: only its x and z count, and the first piece runs from it
	// to the newest entry.
	const auto off = hero->FindPositionBehind(1.0f, Vec3(0.0f, 9.0f, 5.0f));
	ASSERT_TRUE(off.has_value());
	EXPECT_NEAR((*off)[0].z, 4.0f, 1e-5f);
	EXPECT_FLOAT_EQ((*off)[0].y, 0.2f);
	// A trail shorter than dB has no answer.
	EXPECT_FALSE(hero->FindPositionBehind(3.5f, Vec3(0.0f, 0.0f, 3.0f)).has_value());
	S<Vec3PieceList>("savedPositionsList").clear();
	S<Vec3PieceList>("savedAnglesList").clear();
	EXPECT_FALSE(hero->FindPositionBehind(1.0f, Vec3(0.0f)).has_value());
}

TEST_F(Followers, FiguresStandOnThePathRoundA90DegreeCorner)
{
	GroundStrip(-5.0f, 15.0f, 0.0f, 30.0f);
	SpawnHero();
	StartStanding();
	std::vector<GameObject*> figures;
	for (int i = 0; i < 5; ++i)
	{
		figures.push_back(&game.scene().CreateObject("Figure"));
		S<std::vector<ObjectRef>>("snakesList").push_back(ObjectRef(figures.back()));
	}
	Run(0.0f);
	Steps(25); // 5 units along +z
	Run(90.0f);
	Steps(15); // 3 units along +x
	ASSERT_NEAR(HeroPosition().x, 3.0f, 1e-3f);
	ASSERT_NEAR(HeroPosition().z, 5.0f, 1e-3f);

	// 1 and 2 units behind: on the new leg, turned to +x; 4 and 5: on the old leg, turned to +z.
	const Vec3 expected[] = {{2.0f, 0.0f, 5.0f}, {1.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 4.0f}, {0.0f, 0.0f, 3.0f}};
	for (int i = 0; i < 5; ++i)
	{
		SCOPED_TRACE(i);
		const Vec3 p = figures[i]->transform().Position();
		EXPECT_NEAR(p.x, expected[i].x, 1e-3f);
		EXPECT_NEAR(p.z, expected[i].z, 1e-3f);
	}
	EXPECT_NEAR(figures[0]->transform().LocalEulerAngles().y, 90.0f, 1e-3f);
	EXPECT_NEAR(figures[1]->transform().LocalEulerAngles().y, 90.0f, 1e-3f);
	EXPECT_NEAR(std::fmod(figures[3]->transform().LocalEulerAngles().y + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
	EXPECT_NEAR(std::fmod(figures[4]->transform().LocalEulerAngles().y + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);

	// A figure that is gone leaves the line in the first step that finds it gone (the walk runs from
	// the back, so the ones behind it were placed already); they close up in the step after.
	game.scene().Destroy(*figures[1]);
	Steps(2);
	ASSERT_EQ(hero->SnakesList().size(), 4u);
	EXPECT_NEAR(figures[2]->transform().Position().x, HeroPosition().x - 3.0f, 1e-3f);
	Steps(1);
	EXPECT_NEAR(figures[2]->transform().Position().x, HeroPosition().x - 2.0f, 1e-3f);
}

TEST_F(Followers, FiguresWaitWhenTheTrailIsTooShort)
{
	GroundStrip(-5.0f, 15.0f);
	SpawnHero();
	StartStanding();
	GameObject& figure = game.scene().CreateObject("Figure");
	figure.transform().SetPosition(Vec3(7.0f, 0.0f, 7.0f));
	S<std::vector<ObjectRef>>("snakesList").push_back(ObjectRef(figure));
	S<std::vector<ObjectRef>>("snakesList").push_back(ObjectRef(game.scene().CreateObject("Second")));
	Run(0.0f);
	Steps(3); // 0.6 units of trail: not enough for either
	EXPECT_EQ(figure.transform().Position(), Vec3(7.0f, 0.0f, 7.0f));
	Steps(3); // 1.2 units: the first one joins
	EXPECT_NEAR(figure.transform().Position().z, HeroPosition().z - 1.0f, 1e-3f);
}

/// A crowd follower: a person with a navigation agent, steered by the hero.
GameObject& SpawnFollower(HeroTest& t, const Vec3& at)
{
	GameObject& f = t.SpawnPerson(at);
	f.AddComponent<NavAgent>();
	t.S<std::vector<ObjectRef>>("followHumansList").push_back(ObjectRef(f));
	return f;
}

TEST_F(Followers, CrowdSteeringSendsNavigatingFollowersToTheHero)
{
	GroundStrip(-20.0f, 20.0f);
	SpawnHero({{"isCrowdMode", true}}, Vec3(1.0f, 0.0f, 2.0f));
	GameObject& a = SpawnFollower(*this, Vec3(0.0f, 0.0f, -3.0f));
	GameObject& b = SpawnFollower(*this, Vec3(0.0f, 0.0f, -5.0f));
	b.GetComponent<NewHumanScript>()->isNavMeshing = false;
	Steps(1); // before play too
	ASSERT_TRUE(a.GetComponent<NavAgent>()->HasDestination());
	EXPECT_EQ(a.GetComponent<NavAgent>()->Destination(), HeroPosition());
	EXPECT_FALSE(b.GetComponent<NavAgent>()->HasDestination());
}

// Each step reaches every listed follower's first live agent, through changes of the agents and of
// the list between steps (the steering keeps what it found on each entry from step to step).
TEST_F(Followers, CrowdSteeringReachesEachListedFollowersLiveAgentThroughChanges)
{
	GroundStrip(-20.0f, 20.0f);
	SpawnHero({{"isCrowdMode", true}}, Vec3(1.0f, 0.0f, 2.0f));
	GameObject& a = SpawnFollower(*this, Vec3(0.0f, 0.0f, -3.0f));
	GameObject& b = SpawnFollower(*this, Vec3(0.0f, 0.0f, -4.0f));
	GameObject& c = SpawnFollower(*this, Vec3(0.0f, 0.0f, -5.0f));
	auto& list = S<std::vector<ObjectRef>>("followHumansList");
	GameObject* d = nullptr;
	struct Change
	{
		const char* what;
		std::function<void()> make;
		std::function<std::vector<GameObject*>()> steered; ///< the others keep their destination
	};
	const Change changes[] = {
		{"first step", [] {}, [&] { return std::vector<GameObject*>{&a, &b, &c}; }},
		{"an agent destroyed and another added in its place",
			[&] {
				game.scene().Destroy(*a.GetComponent<NavAgent>());
				a.AddComponent<NavAgent>();
			},
			[&] { return std::vector<GameObject*>{&a, &b, &c}; }},
		{"an entry taken by another follower",
			[&] {
				d = &SpawnFollower(*this, Vec3(2.0f, 0.0f, -3.0f));
				list.pop_back();
				list[0] = ObjectRef(*d);
			},
			[&] { return std::vector<GameObject*>{d, &b, &c}; }},
		{"two entries trade places, one no longer steered",
			[&] {
				std::swap(list[1], list[2]);
				c.GetComponent<NewHumanScript>()->isNavMeshing = false;
			},
			[&] { return std::vector<GameObject*>{d, &b}; }},
		{"the list grows", [&] { SpawnFollower(*this, Vec3(3.0f, 0.0f, -3.0f)); }, [&] { return std::vector<GameObject*>{d, &b, list.back().Get()}; }},
	};
	std::vector<std::pair<NavAgent*, Vec3>> before;
	float x = 1.0f;
	for (const Change& change : changes)
	{
		SCOPED_TRACE(change.what);
		change.make();
		// Every live agent's destination before the step.
		before.clear();
		for (GameObject* o : {&a, &b, &c, d})
			if (o != nullptr)
				if (NavAgent* agent = o->GetComponent<NavAgent>())
					before.push_back({agent, agent->Destination()});
		x += 1.0f;
		heroObject->transform().SetPosition(Vec3(x, 0.0f, 2.0f));
		Steps(1);
		const std::vector<GameObject*> steered = change.steered();
		for (const ObjectRef& entry : list)
		{
			GameObject* o = entry.Get();
			ASSERT_NE(o, nullptr);
			NavAgent* agent = o->GetComponent<NavAgent>();
			ASSERT_NE(agent, nullptr) << o->Name();
			const bool wanted = std::find(steered.begin(), steered.end(), o) != steered.end();
			const auto was = std::find_if(before.begin(), before.end(), [&](const auto& p) { return p.first == agent; });
			if (wanted)
			{
				EXPECT_EQ(agent->Destination(), HeroPosition()) << o->Name() << " at " << o->transform().Position().z;
			}
			else if (was != before.end())
			{
				EXPECT_EQ(agent->Destination(), was->second) << o->Name() << " at " << o->transform().Position().z;
			}
		}
		// The follower that left the list is not steered any more.
		if (d != nullptr)
		{
			EXPECT_NE(a.GetComponent<NavAgent>()->Destination(), HeroPosition());
		}
	}
}

// A place taken by another follower while nothing in the scene goes: the place steers the follower
// it holds now, not the one it held before.
TEST_F(Followers, CrowdSteeringFollowsAPlaceTakenOverWithNothingRemoved)
{
	GroundStrip(-20.0f, 20.0f);
	SpawnHero({{"isCrowdMode", true}}, Vec3(1.0f, 0.0f, 2.0f));
	GameObject& a = SpawnFollower(*this, Vec3(0.0f, 0.0f, -3.0f));
	auto& list = S<std::vector<ObjectRef>>("followHumansList");
	Steps(2);
	GameObject& b = SpawnFollower(*this, Vec3(0.0f, 0.0f, -5.0f));
	list.pop_back();
	list[0] = ObjectRef(b);
	const uint64_t removals = game.scene().Slots().Removals();
	const Vec3 aWas = a.GetComponent<NavAgent>()->Destination();
	heroObject->transform().SetPosition(Vec3(4.0f, 0.0f, 2.0f));
	Steps(1);
	ASSERT_EQ(game.scene().Slots().Removals(), removals) << "the case needs a step that removes nothing";
	EXPECT_EQ(b.GetComponent<NavAgent>()->Destination(), HeroPosition());
	EXPECT_EQ(a.GetComponent<NavAgent>()->Destination(), aWas);
}

TEST_F(Followers, CrowdSteeringDropsGoneFollowersOneAtATimeWhenWalkingForward)
{
	GroundStrip(-20.0f, 20.0f);
	SpawnHero({{"isCrowdMode", true}});
	SpawnFollower(*this, Vec3(0.0f, 0.0f, -3.0f));
	GameObject& b = SpawnFollower(*this, Vec3(0.0f, 0.0f, -4.0f));
	GameObject& c = SpawnFollower(*this, Vec3(0.0f, 0.0f, -5.0f));
	game.scene().Destroy(b);
	game.scene().Destroy(c);
	Steps(1); // the destroys take effect at the end of this frame
	Steps(1); // b goes; c moves into its place and waits
	EXPECT_EQ(hero->FollowHumansList().size(), 2u);
	Steps(1);
	EXPECT_EQ(hero->FollowHumansList().size(), 1u);
}

TEST_F(Followers, CrowdAttackingTheEnemyRunsAtTheTargetAndDropsEveryGoneFollower)
{
	GroundStrip(-20.0f, 20.0f);
	SpawnHero({{"isCrowdMode", true}});
	GameObject& boss = SpawnPerson(Vec3(0.0f, 0.0f, 10.0f), "Enemy");
	GameObject& a = SpawnFollower(*this, Vec3(0.0f, 0.0f, -3.0f));
	GameObject& b = SpawnFollower(*this, Vec3(0.0f, 0.0f, -4.0f));
	GameObject& c = SpawnFollower(*this, Vec3(0.0f, 0.0f, -5.0f));
	S<bool>("isAttackingEnemy") = true;
	S<ObjectRef>("futureCollider") = ObjectRef(boss);
	game.scene().Destroy(b);
	game.scene().Destroy(c);
	Steps(2);
	ASSERT_EQ(hero->FollowHumansList().size(), 1u);
	EXPECT_EQ(a.GetComponent<NavAgent>()->Destination(), boss.transform().Position());
}

TEST_F(Followers, OutsideCrowdModeNobodyIsSteered)
{
	SpawnHero();
	GameObject& a = SpawnFollower(*this, Vec3(0.0f, 0.0f, -3.0f));
	Steps(2);
	EXPECT_FALSE(a.GetComponent<NavAgent>()->HasDestination());
}

TEST_F(Followers, TheFreeRunTimerReleasesTheFollowers)
{
	GroundStrip(-20.0f, 20.0f);
	SpawnHero({{"heroSpeed", 8.0f}});
	GameObject& a = SpawnFollower(*this, Vec3(0.0f, 0.0f, -3.0f));
	GameObject& gone = SpawnFollower(*this, Vec3(0.0f, 0.0f, -4.0f));
	S<float>("baseAngle") = 90.0f;
	S<float>("loseTimer") = MainScript::loseTime;
	game.scene().Destroy(gone);
	Steps(12); // 0.25 - 12 x 0.02 = 0.01 left
	NewHumanScript& human = *a.GetComponent<NewHumanScript>();
	EXPECT_FALSE(human.IsGoingForward());
	Steps(1);
	EXPECT_TRUE(human.IsGoingForward());
	EXPECT_FALSE(human.isNavMeshing);
	EXPECT_FLOAT_EQ(human.DestinationAngle(), 90.0f);
	EXPECT_FLOAT_EQ(S<float>("loseTimer"), 0.0f);
	// The followers stay listed.
	EXPECT_EQ(hero->FollowHumansList().size(), 2u);
}

TEST_F(Followers, ReleaseRunsEveryLiveFollowerAlongTheAim)
{
	GroundStrip(-20.0f, 20.0f);
	SpawnHero({{"heroSpeed", 10.0f}});
	GameObject& a = SpawnFollower(*this, Vec3(0.0f, 0.0f, -3.0f));
	GameObject& b = SpawnFollower(*this, Vec3(2.0f, 0.0f, -3.0f));
	S<float>("baseAngle") = 90.0f;
	hero->ReleaseFollowers();
	const Vec3 before = a.transform().Position();
	Steps(10);
	for (GameObject* f : {&a, &b})
		EXPECT_TRUE(f->GetComponent<NewHumanScript>()->IsGoingForward());
	// Straight on along +x at the hero's speed.
	EXPECT_NEAR(a.transform().Position().x - before.x, 10 * 10.0f * step, 1e-3f);
	EXPECT_NEAR(a.transform().Position().z, before.z, 1e-3f);
}

} // namespace
} // namespace lineup
