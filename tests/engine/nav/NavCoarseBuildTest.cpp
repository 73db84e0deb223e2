// Large levels are built with coarser cells (NavSettings::cellBudget): the mesh still keeps an
// agent radius from every open edge and still parts at a gap of one coarse cell.
#include "NavFixture.h"

namespace lineup::testing {
namespace {

using NavCoarseBuild = NavScene;

TEST_F(NavCoarseBuild, ALargeLevelKeepsItsClearanceAndItsGaps)
{
	// Two slabs of 1,800 square units each, 0.8 apart: far over the budget.
	Slab({-60, -1, -15}, {-0.4f, 0, 15});
	Slab({0.4f, -1, -15}, {60, 0, 15});
	ASSERT_GT(120.0 * 30.0 / (0.25 * 0.25), nav().Settings().cellBudget);
	ASSERT_TRUE(nav().BuildFromScene());
	const float radius = nav().Settings().agentRadius;

	const std::optional<Vec3> outer = nav().NearestPoint({-65, 0, 0}, {6, 1, 1});
	ASSERT_TRUE(outer);
	EXPECT_NEAR(outer->x, -60.0f + radius, 0.25f);
	// Each side of the gap is an open edge too.
	const std::optional<Vec3> gap = nav().NearestPoint({0, 0, 0}, {2, 1, 1});
	ASSERT_TRUE(gap);
	EXPECT_NEAR(std::fabs(gap->x), 0.4f + radius, 0.25f);

	// Sent across, an agent stops on its own side.
	NavAgent& a = Agent({-10, 0, 0});
	ASSERT_TRUE(a.SetDestination({10, 0, 0}));
	Simulate(4.0f);
	EXPECT_LT(a.transform().Position().x, -0.4f);
	EXPECT_GT(a.transform().Position().x, -2.0f);
}

} // namespace
} // namespace lineup::testing
