// The hero's ground-along-a-line and nearest-to-the-boss queries.
#include "game/hero/HeroFixture.h"

#include <utility>
#include <vector>

namespace lineup {
namespace {

using Queries = HeroTest;

// One row of the table below. `exists` is the expected answer for a line from z = 0 to z = 2; an
// empty `ground` means no strip is laid.
struct LineCase
{
	const char* name;
	std::vector<std::pair<float, float>> ground; ///< strips from z0 to z1
	bool exists;
};

TEST_F(Queries, GroundIsExistsSamplesEveryHalfUnitFromTheStart)
{
	// The line from z = 0 to z = 2 is sampled at 0, 0.5, 1.0 and 1.5.
	const LineCase cases[] = {
		{"ground all the way", {{-1.0f, 3.0f}}, true},
		{"hole between two samples", {{-1.0f, 0.6f}, {0.9f, 3.0f}}, true},
		{"hole only at the end", {{-1.0f, 1.7f}}, true},
		{"hole on a sample", {{-1.0f, 0.9f}, {1.1f, 3.0f}}, false},
		{"hole on the first sample only", {{0.2f, 3.0f}}, false},
		{"no ground", {}, false},
	};
	for (const LineCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		for (const auto& [z0, z1] : c.ground)
			GroundStrip(z0, z1, -3.0f);
		SpawnHero();
		Steps(1); // the queries see the colliders after a step
		EXPECT_EQ(hero->GroundIsExists(Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 5.0f, 2.0f)), c.exists);
		// Strips left standing would fill the holes of the next row. The hero goes too, so each
		// row spawns its own.
		game.scene().DestroyAllExceptPersistent();
	}
}

TEST_F(Queries, GroundIsExistsFromAPointToItselfCastsNothing)
{
	SpawnHero(); // no ground at all
	// The two points differ only in height, so the line has no length on the ground plane: no
	// sample is taken and nothing can fail.
	EXPECT_TRUE(hero->GroundIsExists(Vec3(1.0f, 0.0f, 1.0f), Vec3(1.0f, 4.0f, 1.0f)));
	// At 0.2 units the line is shorter than one sampling interval, yet its start is still cast and
	// misses.
	EXPECT_FALSE(hero->GroundIsExists(Vec3(1.0f, 0.0f, 1.0f), Vec3(1.0f, 0.0f, 1.2f)));
}

TEST_F(Queries, GroundIsExistsCastsFromTenAboveTheStartWhateverTheEnd)
{
	GroundStrip(-1.0f, 3.0f, 12.0f); // above the rays' origin: never seen
	SpawnHero();
	Steps(1);
	// The rays start at height 10, under the strip at 12. Were the origin taken from the end point
	// at height 20, they would start at 30 and hit it.
	EXPECT_FALSE(hero->GroundIsExists(Vec3(0.0f), Vec3(0.0f, 20.0f, 2.0f)));
}

// `expected` is an index into `followers`, or -1 when no follower is picked.
struct ClosestCase
{
	const char* name;
	bool withBoss;
	std::vector<Vec3> followers; ///< positions, in recruitment order
	Vec3 hero;
	bool heroDead;
	int expected;
};

// Distances to the boss are flat. With the boss at z = 10, followers at z = 5 and z = 8 are 5 and
// 2 away, so index 1 wins. A hero at (4, 0, 10) and a follower at z = 6 are both 4 away, and the
// tie goes to the follower.
TEST_F(Queries, FindTheClosestOneTiesGoToTheFollowerRecruitedFirst)
{
	const Vec3 boss(0.0f, 0.0f, 10.0f);
	const ClosestCase cases[] = {
		{"no followers, hero alive", true, {}, Vec3(0.0f), false, -1},
		{"no followers, hero dead", true, {}, Vec3(0.0f), true, -1},
		{"no boss", false, {{0.0f, 0.0f, 9.0f}}, Vec3(0.0f), false, -1},
		{"nearest follower", true, {{0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 8.0f}}, Vec3(0.0f), false, 1},
		{"two at the same distance", true, {{3.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 7.0f}}, Vec3(0.0f), false, 0},
		{"hero nearer than every follower", true, {{0.0f, 0.0f, 2.0f}}, Vec3(0.0f, 0.0f, 9.0f), false, -1},
		{"hero as near as the nearest follower is spared", true, {{0.0f, 0.0f, 6.0f}}, Vec3(4.0f, 0.0f, 10.0f), false, 0},
		{"a dead hero is not counted", true, {{0.0f, 0.0f, 2.0f}}, Vec3(0.0f, 0.0f, 9.0f), true, 0},
		{"heights do not count", true, {{0.0f, 50.0f, 9.0f}, {0.0f, 0.0f, 8.0f}}, Vec3(0.0f), false, 0},
	};
	for (const ClosestCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		if (c.withBoss)
			game.scene().CreateObject("Boss").SetTag(tags::Enemy());
		if (GameObject* b = game.scene().FindWithTag(tags::Enemy()))
			b->transform().SetPosition(boss);
		SpawnHero({}, c.hero);
		// Set after the spawn, directly in the hero's state, so no death sequence has to be
		// played.
		S<bool>("isDestroyed") = c.heroDead;
		auto& list = S<std::vector<ObjectRef>>("followHumansList");
		for (const Vec3& p : c.followers)
		{
			GameObject& f = game.scene().CreateObject("Follower");
			f.transform().SetPosition(p);
			list.push_back(ObjectRef(f));
		}
		EXPECT_EQ(hero->FindTheClosestOne(), c.expected);
		game.scene().DestroyAllExceptPersistent();
	}
}

TEST_F(Queries, FindTheClosestOneLooksTheBossUpWhenItAppears)
{
	SpawnHero();
	GameObject& f = game.scene().CreateObject("Follower");
	f.transform().SetPosition(Vec3(0.0f, 0.0f, 4.0f));
	S<std::vector<ObjectRef>>("followHumansList").push_back(ObjectRef(f));
	// With no boss in the scene the answer is -1 even though a follower is listed; that failed
	// lookup must not be remembered as final.
	EXPECT_EQ(hero->FindTheClosestOne(), -1);

	GameObject& boss = game.scene().CreateObject("Boss");
	boss.SetTag(tags::Enemy());
	boss.transform().SetPosition(Vec3(0.0f, 0.0f, 5.0f));
	EXPECT_EQ(hero->FindTheClosestOne(), 0);
	// The query itself stores the boss it found.
	EXPECT_EQ(S<ObjectRef>("enemyObject").Get(), &boss);
}

} // namespace
} // namespace lineup
