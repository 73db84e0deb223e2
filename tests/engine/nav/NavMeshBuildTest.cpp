// Building the nav mesh: which colliders count as walkable ground, boxes as solids, the
// clearance kept from edges, rebuilds and clearing.
#include "NavFixture.h"

#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace lineup::testing {
namespace {

using NavMeshBuildTest = NavScene;

TEST_F(NavMeshBuildTest, OnlyStaticSolidWalkableBoxesMakeGround)
{
	struct Case
	{
		const char* what;
		const char* tag;
		bool trigger;
		int body; // 0 none, 1 kinematic, 2 dynamic
		bool inactive;
		bool walkable;
	};
	const Case cases[] = {
		{"walkable box", "Ground", false, 0, false, true},
		{"kinematic body", "Ground", false, 1, false, true},
		{"dynamic body", "Ground", false, 2, false, false},
		{"trigger", "Ground", true, 0, false, false},
		{"other tag", "Finish", false, 0, false, false},
		{"inactive", "Ground", false, 0, true, false},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		SetUp();
		GameObject& level = scene().CreateObject("level");
		GameObject& slab = Slab({-5, -1, -5}, {5, 0, 5}, &level, c.tag);
		slab.GetComponent<BoxCollider>()->isTrigger = c.trigger;
		if (c.body != 0)
			slab.AddComponent<Rigidbody>().isKinematic = c.body == 1;
		if (c.inactive)
			slab.SetActive(false);
		EXPECT_EQ(nav().Build(level), c.walkable);
		EXPECT_EQ(nav().HasMesh(), c.walkable);
		EXPECT_EQ(nav().BuildError().empty(), c.walkable);
		EXPECT_EQ(nav().NearestPoint({0, 0, 0}, {1, 1, 1}).has_value(), c.walkable);
	}
}

TEST_F(NavMeshBuildTest, TheWalkableTagComesFromTheProject)
{
	project.navWalkableTag = "Road";
	SetUp();
	Slab({-5, -1, -5}, {5, 0, 5}, nullptr, "Road");
	Slab({10, -1, -5}, {20, 0, 5}, nullptr, "Ground");
	ASSERT_TRUE(nav().BuildFromScene());
	EXPECT_TRUE(nav().NearestPoint({0, 0, 0}, {1, 1, 1}));
	EXPECT_FALSE(nav().NearestPoint({15, 0, 0}, {1, 1, 1}));
}

TEST_F(NavMeshBuildTest, ABoxStandingOnTheFloorLeavesNoFloorInsideIt)
{
	Floor();
	// A tower three units tall; its bottom face lies exactly on the floor.
	Slab({-2, 0, -2}, {2, 3, 2});
	ASSERT_TRUE(nav().BuildFromScene());
	// Horizontal distance from the tower's footprint (x and z in [-2, 2]).
	auto clearance = [](const Vec3& p) { return std::hypot(std::max(std::fabs(p.x) - 2.0f, 0.0f), std::max(std::fabs(p.z) - 2.0f, 0.0f)); };
	// The floor beside the tower and the tower's top are walkable; the floor under it is not: the
	// mesh point nearest to the tower's centre at floor height lies outside its footprint.
	EXPECT_TRUE(nav().NearestPoint({5, 0, 0}, {0.2f, 0.5f, 0.2f}));
	EXPECT_TRUE(nav().NearestPoint({0, 3, 0}, {0.2f, 0.5f, 0.2f}));
	const std::optional<Vec3> under = nav().NearestPoint({0, 0, 0}, {3, 1, 3});
	ASSERT_TRUE(under);
	EXPECT_GT(clearance(*under), 0.1f);

	// So an agent walks around it, never into it (the mesh keeps about an agent radius, less what
	// Recast's contour simplification, up to 1.3 cells, cuts off at the corners).
	NavAgent& a = Agent({-6, 0, 0});
	ASSERT_TRUE(a.SetDestination({6, 0, 0}));
	float closest = 1e9f;
	ASSERT_GE(SimulateUntil([&] {
		closest = std::min(closest, clearance(a.transform().Position()));
		return !a.HasPath();
	}, 8.0f), 0.0f);
	EXPECT_GT(closest, 0.5f - 1.3f * nav().Settings().cellSize);
	EXPECT_LT(Flat(a.transform().Position(), {6, 0, 0}), 0.01f);
}

TEST_F(NavMeshBuildTest, TheMeshKeepsAnAgentRadiusFromOpenEdges)
{
	Slab({-5, -1, -5}, {5, 0, 5});
	ASSERT_TRUE(nav().BuildFromScene());
	const std::optional<Vec3> edge = nav().NearestPoint({8, 0, 0}, {4, 1, 1});
	ASSERT_TRUE(edge);
	EXPECT_NEAR(edge->x, 5.0f - nav().Settings().agentRadius, nav().Settings().cellSize);
	// Mesh heights are rounded up to the cell height; the ground height is exact.
	EXPECT_GE(edge->y, 0.0f);
	EXPECT_LE(edge->y, nav().Settings().cellHeight + 1e-4f);
	ASSERT_TRUE(nav().GroundHeight(0, 0, edge->y));
	EXPECT_FLOAT_EQ(*nav().GroundHeight(0, 0, edge->y), 0.0f);
}

TEST_F(NavMeshBuildTest, RotatedAndScaledBoxesAreBuiltAtTheirWorldPose)
{
	// A 1 x 1 x 1 collider on a parent scaled to 10 x 1 x 4 and turned a quarter about y: its top covers
	// x in [-2, 2] and z in [-5, 5] at height 2.
	GameObject& parent = scene().CreateObject("parent");
	parent.transform().SetPosition({0, 1.5f, 0});
	parent.transform().SetLocalScale({10, 1, 4});
	parent.transform().SetRotation(EulerToQuat({0, 90, 0}));
	GameObject& child = scene().CreateObject("child", &parent);
	child.SetTag(Tag("Ground"));
	child.AddComponent<BoxCollider>();
	ASSERT_TRUE(nav().Build(parent));
	EXPECT_TRUE(nav().NearestPoint({0, 2, 4}, {0.2f, 0.5f, 0.2f}));
	EXPECT_FALSE(nav().NearestPoint({4, 2, 0}, {0.2f, 0.5f, 0.2f}));
	ASSERT_TRUE(nav().GroundHeight(0, 4, 2));
	EXPECT_NEAR(*nav().GroundHeight(0, 4, 2), 2.0f, 1e-5f);
}

TEST_F(NavMeshBuildTest, ABuildReplacesTheMeshAndClearLeavesNone)
{
	GameObject& one = scene().CreateObject("one");
	Slab({-5, -1, -5}, {5, 0, 5}, &one);
	GameObject& two = scene().CreateObject("two");
	Slab({50, -1, -5}, {60, 0, 5}, &two);

	ASSERT_TRUE(nav().Build(one));
	EXPECT_TRUE(nav().NearestPoint({0, 0, 0}, {1, 1, 1}));
	ASSERT_TRUE(nav().Build(two));
	EXPECT_FALSE(nav().NearestPoint({0, 0, 0}, {1, 1, 1}));
	EXPECT_TRUE(nav().NearestPoint({55, 0, 0}, {1, 1, 1}));
	EXPECT_GT(nav().PolygonCount(), 0);

	NavAgent& a = Agent({55, 0, 0});
	ASSERT_TRUE(a.IsOnNavMesh());
	nav().Clear();
	EXPECT_FALSE(nav().HasMesh());
	EXPECT_FALSE(a.IsOnNavMesh());
	EXPECT_EQ(nav().WaitingAgentCount(), 1);
	EXPECT_FALSE(nav().NearestPoint({55, 0, 0}, {1, 1, 1}));

	// A slab too small to keep anything after the edge clearance leaves no mesh.
	GameObject& tiny = scene().CreateObject("tiny");
	Slab({0, -1, 0}, {0.6f, 0, 0.6f}, &tiny);
	EXPECT_FALSE(nav().Build(tiny));
	EXPECT_FALSE(nav().BuildError().empty());
}

} // namespace
} // namespace lineup::testing
