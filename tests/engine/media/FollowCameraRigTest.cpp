// The follow-camera rig: position after the follow target, rotation toward the look-at target.
#include "engine/media/FollowCameraRig.h"
#include "engine/media/MediaContent.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace lineup {
namespace {

// Runs a camera rig against a target object by stepping whole world frames and reading the rig's
// transform. The fixture points both follow and look-at at the same target, and each test sets the
// damping before its first frame, since that decides whether the rig jumps or eases to its goal.
class FollowCameraRigTest : public testing::Test
{
protected:
	FollowCameraRigTest()
	{
		target.transform().SetPosition(Vec3(3, 0, 10));
		rig.offset = Vec3(0, 4, -6);
		rig.SetFollow(&target);
		rig.SetLookAt(&target);
	}
	MediaContent content;
	GameObject& target = content.world->scene().CreateObject("Hero");
	FollowCameraRig& rig = content.world->scene().CreateObject("Rig").AddComponent<FollowCameraRig>();
};

TEST_F(FollowCameraRigTest, WithoutDampingSitsOnTheOffsetAndLooksAtTheTarget)
{
	rig.damping = 0.0f;
	content.Frames(1);
	const Transform& t = rig.transform();
	// Target (3, 0, 10) plus offset (0, 4, -6) gives (3, 4, 4); looking back from there is the
	// offset negated, (0, -4, 6).
	EXPECT_NEAR(glm::distance(t.Position(), Vec3(3, 4, 4)), 0.0f, 1e-5f);
	const Vec3 toTarget = glm::normalize(Vec3(0, -4, 6));
	EXPECT_NEAR(glm::dot(t.Forward(), toTarget), 1.0f, 1e-5f);
	EXPECT_NEAR(t.Right().y, 0.0f, 1e-5f) << "no roll";
}

TEST_F(FollowCameraRigTest, DampingClosesInFrameByFrame)
{
	rig.damping = 0.25f;
	const Vec3 goal(3, 4, 4);
	float last = glm::distance(rig.transform().Position(), goal);
	for (int i = 0; i < 30; ++i)
	{
		content.Frames(1);
		const float d = glm::distance(rig.transform().Position(), goal);
		EXPECT_LT(d, last) << "frame " << i;
		last = d;
		EXPECT_NEAR(glm::dot(rig.transform().Forward(), glm::normalize(target.transform().Position() - rig.transform().Position())), 1.0f, 1e-4f);
	}
	// Half a second at a time constant of 0.25 s leaves e^-2 of the way.
	EXPECT_NEAR(last, glm::length(goal) * std::exp(-2.0f), 1e-3f);
}

TEST_F(FollowCameraRigTest, GoneTargetsLeaveTheRigWhereItIs)
{
	rig.damping = 0.0f;
	content.Frames(1);
	const Vec3 at = rig.transform().Position();
	const Quat facing = rig.transform().Rotation();
	content.world->scene().Destroy(target);
	content.Frames(2);
	// Destroying the target must also clear the rig's pointer to it. Damping is zero, so any
	// leftover goal would show at once as a jump; hence the exact comparisons.
	EXPECT_EQ(rig.follow, nullptr);
	EXPECT_EQ(rig.transform().Position(), at);
	EXPECT_EQ(rig.transform().Rotation(), facing);
}

} // namespace
} // namespace lineup
