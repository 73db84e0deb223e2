// NavAgent: walking to destinations, stopping distance, stop and resume, removal, waiting for a mesh,
// rebuilds, heights and headings.
#include "NavFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace lineup::testing {
namespace {

using NavAgentTest = NavScene;

TEST_F(NavAgentTest, ReachesADestinationAndStopsExactlyAtItsStoppingDistance)
{
	for (const float stop : {0.0f, 1.0f, 2.5f})
	{
		SCOPED_TRACE(stop);
		SetUp();
		Floor();
		ASSERT_TRUE(nav().BuildFromScene()) << nav().BuildError();
		NavAgent& a = Agent({0, 0, 0}, stop);
		const Vec3 goal(10, 0, 0);
		ASSERT_TRUE(a.SetDestination(goal));

		// 10 units at 3.5 units/s: not there after one second, there well within six.
		Simulate(1.0f);
		EXPECT_LT(a.transform().Position().x, 3.6f);
		EXPECT_GT(a.transform().Position().x, 1.0f);
		EXPECT_TRUE(a.HasPath());
		ASSERT_GE(SimulateUntil([&] { return !a.HasPath(); }, 6.0f), 0.0f);

		const Vec3 arrived = a.transform().Position();
		EXPECT_NEAR(Flat(arrived, goal), stop, 0.01f);
		EXPECT_NEAR(arrived.z, 0.0f, 0.05f);
		EXPECT_NEAR(a.RemainingDistance(), stop, 0.01f);
		EXPECT_EQ(a.Velocity(), Vec3(0.0f));
		// The object stays on the ground, not on the rounded mesh height.
		EXPECT_FLOAT_EQ(arrived.y, 0.0f);

		// Stopped means stopped: no coasting on.
		Simulate(1.0f);
		EXPECT_LT(Flat(a.transform().Position(), arrived), 1e-4f);
	}
}

TEST_F(NavAgentTest, AStoppingDistanceFromTheStartKeepsTheAgentWhereItIs)
{
	Floor();
	ASSERT_TRUE(nav().BuildFromScene());
	NavAgent& a = Agent({0, 0, 0}, 3.0f);
	ASSERT_TRUE(a.SetDestination({2, 0, 0}));
	Simulate(0.5f);
	EXPECT_FALSE(a.HasPath());
	EXPECT_LT(Flat(a.transform().Position(), Vec3(0.0f)), 1e-4f);
}

TEST_F(NavAgentTest, ANewDestinationEveryFrameKeepsItMoving)
{
	Floor();
	ASSERT_TRUE(nav().BuildFromScene());
	NavAgent& chaser = Agent({0, 0, -5});
	NavAgent& repeater = Agent({0, 0, 5});

	// One destination runs ahead along x at 2 units/s; the other is given again, unchanged, each frame.
	float lead = 4.0f;
	for (int frame = 0; frame < 180; ++frame)
	{
		lead += 2.0f * kFrame;
		ASSERT_TRUE(chaser.SetDestination({lead, 0, -5}));
		ASSERT_TRUE(repeater.SetDestination({6, 0, 5}));
		world->Frame(kFrame);
	}
	// Three seconds: the chaser has kept up with a target moving at 2 units/s from 4 units ahead.
	EXPECT_GT(chaser.transform().Position().x, 6.0f);
	EXPECT_GT(glm::length(chaser.Velocity()), 1.5f);
	EXPECT_LT(Flat(repeater.transform().Position(), {6, 0, 5}), 0.01f);
	EXPECT_FALSE(repeater.HasPath());
}

TEST_F(NavAgentTest, AStoppedAgentStandsStillAndKeepsItsDestination)
{
	Floor();
	ASSERT_TRUE(nav().BuildFromScene());
	NavAgent& a = Agent({0, 0, 0});
	ASSERT_TRUE(a.SetDestination({0, 0, 10}));
	Simulate(1.0f);
	a.Stop();
	const Vec3 held = a.transform().Position();
	Simulate(1.0f);
	EXPECT_TRUE(a.IsStopped());
	EXPECT_LT(Flat(a.transform().Position(), held), 1e-4f);
	EXPECT_TRUE(a.HasPath());

	// A destination given while stopped is kept too.
	ASSERT_TRUE(a.SetDestination({0, 0, 12}));
	Simulate(0.5f);
	EXPECT_LT(Flat(a.transform().Position(), held), 1e-4f);

	a.Resume();
	ASSERT_GE(SimulateUntil([&] { return !a.HasPath(); }, 6.0f), 0.0f);
	EXPECT_LT(Flat(a.transform().Position(), {0, 0, 12}), 0.01f);
}

TEST_F(NavAgentTest, RemovingTheAgentStopsItAtOnceAndFreesItsPlace)
{
	NavSettings settings;
	settings.maxAgents = 1; // the next agent can join only through the freed place
	nav().SetSettings(settings);
	Floor();
	ASSERT_TRUE(nav().BuildFromScene());
	NavAgent& first = Agent({0, 0, 0});
	GameObject& firstObject = first.gameObject();
	ASSERT_TRUE(first.SetDestination({10, 0, 0}));
	Simulate(1.0f);
	ASSERT_GT(firstObject.transform().Position().x, 1.0f);

	scene().Destroy(first);
	EXPECT_EQ(nav().CrowdAgentCount(), 0);
	const Vec3 left = firstObject.transform().Position();

	NavAgent& second = Agent({0, 0, 5});
	EXPECT_TRUE(second.IsOnNavMesh());
	ASSERT_TRUE(second.SetDestination({-5, 0, 5}));
	Simulate(3.0f);
	EXPECT_LT(Flat(firstObject.transform().Position(), left), 1e-5f);
	EXPECT_LT(Flat(second.transform().Position(), {-5, 0, 5}), 0.01f);
}

TEST_F(NavAgentTest, AnAgentWaitingOnAFullCrowdJoinsOnceAPlaceIsFreed)
{
	NavSettings settings;
	settings.maxAgents = 1;
	nav().SetSettings(settings);
	Floor();
	ASSERT_TRUE(nav().BuildFromScene());
	NavAgent& first = Agent({0, 0, 0});
	NavAgent& waiting = Agent({0, 0, 5});
	ASSERT_TRUE(first.IsOnNavMesh());
	Simulate(0.5f);
	EXPECT_FALSE(waiting.IsOnNavMesh());
	EXPECT_EQ(nav().WaitingAgentCount(), 1);

	scene().Destroy(first);
	Simulate(0.1f);
	EXPECT_TRUE(waiting.IsOnNavMesh());
	EXPECT_EQ(nav().WaitingAgentCount(), 0);
}

TEST_F(NavAgentTest, ADisabledAgentLeavesTheCrowdAndCannotSteerTheOneInItsPlace)
{
	NavSettings settings;
	settings.maxAgents = 1;
	nav().SetSettings(settings);
	Floor();
	ASSERT_TRUE(nav().BuildFromScene());
	NavAgent& first = Agent({0, 0, 0});
	ASSERT_TRUE(first.SetDestination({10, 0, 0}));
	Simulate(0.5f);
	first.SetEnabled(false);

	NavAgent& second = Agent({0, 0, 5});
	ASSERT_TRUE(second.IsOnNavMesh());
	ASSERT_TRUE(second.SetDestination({-5, 0, 5}));
	// Calls on the agent that left touch only its own state.
	first.Stop();
	first.SetDestination({10, 0, 10});
	EXPECT_EQ(first.Velocity(), Vec3(0.0f));
	EXPECT_FALSE(first.IsOnNavMesh());
	Simulate(3.0f);
	EXPECT_LT(Flat(second.transform().Position(), {-5, 0, 5}), 0.01f);

	// Enabled again it waits for a place (the crowd is full), and joins once there is one.
	first.SetEnabled(true);
	first.Resume();
	Simulate(0.2f);
	EXPECT_EQ(nav().WaitingAgentCount(), 1);
	scene().Destroy(second);
	ASSERT_GE(SimulateUntil([&] { return first.IsOnNavMesh() && !first.HasPath(); }, 6.0f), 0.0f);
	EXPECT_LT(Flat(first.transform().Position(), {10, 0, 10}), 0.01f);
}

TEST_F(NavAgentTest, ADestinationOffTheMeshLeadsToTheNearestReachablePoint)
{
	// Floor from x = -10 to 10, and an island from x = 14 to 20 that no path reaches.
	Slab({-10, -1, -5}, {10, 0, 5});
	Slab({14, -1, -5}, {20, 0, 5});
	ASSERT_TRUE(nav().BuildFromScene());
	struct Case
	{
		Vec3 destination;
		const char* what;
	};
	const Case cases[] = {
		{{11.5f, 0, 0}, "beside the floor"},
		{{17, 0, 0}, "on the island"},
		{{11.5f, 3, 0}, "above the gap"},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		NavAgent& a = Agent({0, 0, 0});
		ASSERT_TRUE(a.SetDestination(c.destination));
		ASSERT_GE(SimulateUntil([&] { return !a.HasPath(); }, 8.0f), 0.0f);
		const Vec3 p = a.transform().Position();
		// The floor's mesh ends an agent radius (0.5) inside its edge at x = 10.
		EXPECT_NEAR(p.x, 9.5f, 0.3f);
		EXPECT_NEAR(p.z, 0.0f, 0.3f);
		EXPECT_FLOAT_EQ(p.y, 0.0f);
		scene().DestroyImmediate(a.gameObject());
	}

	// Nowhere near any mesh: refused, and the earlier destination stands.
	NavAgent& a = Agent({0, 0, 0});
	ASSERT_TRUE(a.SetDestination({-5, 0, 0}));
	EXPECT_FALSE(a.SetDestination({60, 0, 0}));
	EXPECT_EQ(a.Destination(), Vec3(-5, 0, 0));
	ASSERT_GE(SimulateUntil([&] { return !a.HasPath(); }, 4.0f), 0.0f);
	EXPECT_LT(Flat(a.transform().Position(), {-5, 0, 0}), 0.01f);
}

TEST_F(NavAgentTest, AnAgentCreatedBeforeTheMeshStartsMovingOnceItIsBuilt)
{
	GameObject& level = scene().CreateObject("level");
	Floor(&level);
	NavAgent& a = Agent({0, 0, 0}, 0.0f, &level);
	EXPECT_FALSE(a.SetDestination({6, 0, 0}));
	EXPECT_TRUE(a.HasDestination());
	Simulate(0.5f);
	EXPECT_EQ(a.transform().Position(), Vec3(0.0f));
	EXPECT_EQ(nav().WaitingAgentCount(), 1);

	ASSERT_TRUE(nav().Build(level));
	EXPECT_TRUE(a.IsOnNavMesh());
	ASSERT_GE(SimulateUntil([&] { return !a.HasPath(); }, 4.0f), 0.0f);
	EXPECT_LT(Flat(a.transform().Position(), {6, 0, 0}), 0.01f);
}

TEST_F(NavAgentTest, AgentsKeepWorkingWhenTheLevelIsReplaced)
{
	// Level one: two touching slabs. The walker lives outside the level.
	GameObject* first = &scene().CreateObject("level1");
	Slab({-10, -1, -4}, {0, 0, 4}, first);
	Slab({0, -1, -4}, {10, 0, 4}, first);
	ASSERT_TRUE(nav().Build(*first));
	NavAgent& walker = Agent({-8, 0, 0});
	ASSERT_TRUE(walker.SetDestination({8, 0, 0}));
	Simulate(2.0f);
	const float halfway = walker.transform().Position().x;
	ASSERT_GT(halfway, -4.0f);

	// The mesh goes with its level: until the next level is built the walker waits where it is.
	scene().Destroy(*first);
	EXPECT_FALSE(nav().HasMesh());
	Simulate(0.5f);
	EXPECT_EQ(walker.transform().Position().x, halfway);

	// Level two: one longer slab; its own agent is created with it, before the build, and is given
	// a destination only level two has.
	GameObject& second = scene().CreateObject("level2");
	Slab({-10, -1, -4}, {30, 0, 4}, &second);
	NavAgent& local = Agent({20, 0, 0}, 0.0f, &second);
	EXPECT_FALSE(local.SetDestination({28, 0, 2}));
	ASSERT_TRUE(nav().Build(second));
	EXPECT_EQ(nav().CrowdAgentCount(), 2);

	ASSERT_GE(SimulateUntil([&] { return !walker.HasPath() && !local.HasPath(); }, 6.0f), 0.0f);
	EXPECT_LT(Flat(walker.transform().Position(), {8, 0, 0}), 0.01f);
	EXPECT_LT(Flat(local.transform().Position(), {28, 0, 2}), 0.01f);
	// The new ground reaches where the old ended.
	ASSERT_TRUE(walker.SetDestination({25, 0, 0}));
	ASSERT_GE(SimulateUntil([&] { return !walker.HasPath(); }, 8.0f), 0.0f);
	EXPECT_LT(Flat(walker.transform().Position(), {25, 0, 0}), 0.01f);
}

TEST_F(NavAgentTest, TheObjectFollowsTheGroundNotTheRoundedMeshHeight)
{
	// A floor whose top (1.37) is no multiple of the mesh's cell height, then a step up of 0.3 and a
	// ramp of 10 degrees rising along +x beyond it.
	Slab({-10, 0, -4}, {0, 1.37f, 4});
	Slab({0, 0, -4}, {6, 1.67f, 4});
	// The ramp: 12 long, 1 thick, turned so its top face starts at (6, 1.67) and rises along +x.
	GameObject& ramp = Slab({-6, -0.5f, -4}, {6, 0.5f, 4});
	const float c = std::cos(10.0f * kDegToRad), s = std::sin(10.0f * kDegToRad);
	ramp.transform().SetRotation(EulerToQuat({0, 0, 10}));
	ramp.transform().SetPosition({6 + 6 * c + 0.5f * s, 1.67f + 6 * s - 0.5f * c, 0});
	auto rampTop = [&](float x) { return 1.67f + (x - 6.0f) * s / c; };
	ASSERT_TRUE(nav().BuildFromScene()) << nav().BuildError();

	// An object whose origin is half a unit above its feet keeps that half unit.
	NavAgent& a = Agent({-8, 1.87f, 0});
	ASSERT_TRUE(a.SetDestination({-2, 1.37f, 0}));
	ASSERT_GE(SimulateUntil([&] { return !a.HasPath(); }, 4.0f), 0.0f);
	EXPECT_FLOAT_EQ(a.transform().Position().y, 1.87f);

	ASSERT_TRUE(a.SetDestination({3, 1.67f, 0}));
	ASSERT_GE(SimulateUntil([&] { return !a.HasPath(); }, 4.0f), 0.0f);
	EXPECT_NEAR(a.transform().Position().y, 2.17f, 1e-4f);

	ASSERT_TRUE(a.SetDestination({9, rampTop(9), 0}));
	// Up the ramp, the object rises with it at every frame.
	float worst = 0.0f;
	ASSERT_GE(SimulateUntil([&] {
		const Vec3 p = a.transform().Position();
		if (p.x > 6.2f)
			worst = std::max(worst, std::fabs(p.y - (rampTop(p.x) + 0.5f)));
		return !a.HasPath();
	}, 4.0f), 0.0f);
	EXPECT_NEAR(a.transform().Position().x, 9.0f, 0.01f);
	EXPECT_LT(worst, 1e-3f);
}

TEST_F(NavAgentTest, TheHeadingTurnsTowardTheVelocityAtTheAngularSpeed)
{
	Floor();
	ASSERT_TRUE(nav().BuildFromScene());
	NavAgent& a = Agent({0, 0, 0});
	a.angularSpeed = 60.0f;
	// Facing +z, sent along +x: a quarter turn takes 1.5 s at 60 degrees per second.
	ASSERT_TRUE(a.SetDestination({15, 0, 0}));
	Simulate(0.5f);
	EXPECT_NEAR(HeadingOf(a.gameObject()), 30.0f, 2.0f);
	Simulate(1.5f);
	EXPECT_NEAR(HeadingOf(a.gameObject()), 90.0f, 0.5f);
}

TEST_F(NavAgentTest, MovingTheObjectByHandPlacesTheAgentThere)
{
	Floor();
	ASSERT_TRUE(nav().BuildFromScene());
	NavAgent& a = Agent({0, 0, 0});
	ASSERT_TRUE(a.SetDestination({0, 0, 10}));
	Simulate(0.5f);
	a.transform().SetPosition({8, 0, 2});
	ASSERT_GE(SimulateUntil([&] { return !a.HasPath(); }, 4.0f), 0.0f);
	EXPECT_LT(Flat(a.transform().Position(), {0, 0, 10}), 0.01f);

	// A warp keeps the destination: the agent walks back to it from the new place.
	EXPECT_TRUE(a.Warp({-6, 0, -6}));
	EXPECT_EQ(a.transform().Position(), Vec3(-6, 0, -6));
	EXPECT_TRUE(a.HasPath());
	Simulate(0.5f);
	EXPECT_GT(a.transform().Position().z, -5.5f);
	ASSERT_GE(SimulateUntil([&] { return !a.HasPath(); }, 6.0f), 0.0f);
	EXPECT_LT(Flat(a.transform().Position(), {0, 0, 10}), 0.01f);
}

TEST_F(NavAgentTest, AnObjectMovedByHandOrByItsParentWalksOnFromWhereItWasPut)
{
	// However the object is moved between two frames, the agent starts again from there: it never
	// pulls the object back to where the crowd had it, even when the object's own pose is untouched.
	struct Case
	{
		const char* what;
		bool moveParent;
	};
	const Case cases[] = {{"object moved", false}, {"parent moved", true}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		SetUp();
		Floor();
		ASSERT_TRUE(nav().BuildFromScene());
		GameObject& carrier = scene().CreateObject("carrier");
		NavAgent& a = Agent({0, 0, 0}, 0.0f, &carrier);
		ASSERT_TRUE(a.SetDestination({0, 0, 10}));
		Simulate(0.5f);
		const Vec3 before = a.transform().Position();
		ASSERT_GT(before.z, 0.5f);
		const Vec3 shift(6.0f, 0.0f, -3.0f);
		if (c.moveParent)
			carrier.transform().SetPosition(carrier.transform().Position() + shift);
		else
			a.transform().SetPosition(before + shift);
		world->Frame(kFrame);
		// One frame's walk at most from the new place (the agent was placed there, its speed dropped).
		EXPECT_LT(Flat(a.transform().Position(), before + shift), a.speed * kFrame + 0.05f);
		ASSERT_GE(SimulateUntil([&] { return !a.HasPath(); }, 6.0f), 0.0f);
		EXPECT_LT(Flat(a.transform().Position(), {0, 0, 10}), 0.01f);
	}
}

TEST_F(NavAgentTest, AgentsUnderParentsWalkAndTurnAsTheSameAgentsAtTheRoot)
{
	// Two worlds with the same floor and agents at the same places, going to the same goals: in one
	// the agents are roots, in the other each hangs under parents (moved, turned, scaled, shared by
	// two agents, a walking agent as parent, a chain ten deep). The crowd sees the same positions, so
	// every object must stand, and face, as its twin does (within the parents' rounding); an object
	// carried by a walking agent turns with it as well, so only where it stands is compared.
	World& carriedWorld = *world;
	ProjectSettings plainProject = project;
	World plainWorld(plainProject);
	plainWorld.SetLogToStderr(false);

	Floor();
	GameObject& plainFloor = plainWorld.scene().CreateObject("slab");
	plainFloor.SetTag(Tag("Ground"));
	plainFloor.transform().SetPosition({0, -0.5f, 0});
	plainFloor.AddComponent<BoxCollider>().size = Vec3(40, 1, 40);
	ASSERT_TRUE(nav().BuildFromScene());
	ASSERT_TRUE(plainWorld.nav().BuildFromScene());

	GameObject& outer = scene().CreateObject("outer");
	outer.transform().SetPosition({3, 0.5f, -2});
	outer.transform().SetRotation(EulerToQuat({0, 30, 0}));
	outer.transform().SetLocalScale({2, 1, 2});
	GameObject& inner = scene().CreateObject("inner", &outer);
	inner.transform().SetLocalPosition({-1, 0.25f, 1.5f});
	inner.transform().SetLocalRotation(EulerToQuat({0, -75, 0}));
	inner.transform().SetLocalScale({0.5f, 1, 1.25f});
	GameObject* deep = nullptr;
	for (int i = 0; i < 10; ++i)
	{
		deep = &scene().CreateObject("link", deep);
		deep->transform().SetLocalPosition({0.1f, 0, -0.2f});
		deep->transform().SetLocalRotation(EulerToQuat({0, 7.0f * (i + 1), 0}));
	}

	// The walking carrier's object is made first and its agent later, so of the two objects it carries
	// one is written back before it and one after: the carrier moves between the two.
	GameObject& carrier = scene().CreateObject("carrier");
	carrier.transform().SetPosition({0, 0, -12});

	struct Case
	{
		const char* what;
		Vec3 start;
		Vec3 goal;
		GameObject* parent; ///< in the carried world
		bool isCarrier;     ///< the agent goes on `carrier` itself
		bool compared;      ///< false: moved by its carrier after its write-back, so placed again
	};
	const Case cases[] = {
		{"under two parents", {-12, 0, -12}, {-12, 0, 6}, &inner, false, true},
		{"beside it under the same two", {-6, 0, -12}, {2, 0, 4}, &inner, false, true},
		{"carried, written before its carrier", {14, 0, 14}, {14, 0, 16}, &carrier, false, false},
		{"walking carrier", {0, 0, -12}, {10, 0, -2}, nullptr, true, true},
		{"carried, written after its carrier", {6, 0, -12}, {16, 0, 6}, &carrier, false, true},
		{"under a chain ten deep", {12, 0, -12}, {-4, 0, 14}, deep, false, true},
	};
	std::vector<NavAgent*> carried, plain;
	for (const Case& c : cases)
	{
		if (c.isCarrier)
			carried.push_back(&carrier.AddComponent<NavAgent>());
		else
		{
			carried.push_back(&Agent(c.start, 0.0f, c.parent));
			carried.back()->transform().SetRotation(Quat(1, 0, 0, 0));
		}
		GameObject& o = plainWorld.scene().CreateObject("agent");
		o.transform().SetPosition(c.start);
		plain.push_back(&o.AddComponent<NavAgent>());
	}
	for (size_t i = 0; i < std::size(cases); ++i)
	{
		ASSERT_TRUE(carried[i]->SetDestination(cases[i].goal));
		ASSERT_TRUE(plain[i]->SetDestination(cases[i].goal));
	}

	for (int frame = 0; frame < 90; ++frame)
	{
		carriedWorld.Frame(kFrame);
		plainWorld.Frame(kFrame);
		for (size_t i = 0; i < std::size(cases); ++i)
		{
			if (!cases[i].compared)
				continue;
			SCOPED_TRACE(cases[i].what);
			const Vec3 c = carried[i]->transform().Position();
			const Vec3 p = plain[i]->transform().Position();
			ASSERT_LT(glm::length(c - p), 1e-3f) << "frame " << frame;
			if (cases[i].parent != &carrier)
				ASSERT_NEAR(HeadingOf(carried[i]->gameObject()), HeadingOf(plain[i]->gameObject()), 0.05f) << "frame " << frame;
		}
	}
	// They did walk and turn.
	for (size_t i = 0; i < std::size(cases); ++i)
		if (cases[i].compared)
			EXPECT_GT(Flat(plain[i]->transform().Position(), cases[i].start), 3.0f) << cases[i].what;
}

} // namespace
} // namespace lineup::testing
