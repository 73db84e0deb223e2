/*
 * Checks the figure from the outside, by geometry rather than by its stored angles. Most tests ask
 * FigurePose::Pose for the parts at an action, a time and a body shape, carry a point of the unit
 * mesh through a part's matrix, and compare where it lands. A moment is posed afresh from its time
 * alone, so motion is judged by sampling several times and comparing the results. The rest check
 * the state names, the fit to a mesh's height and the shading of colours.
 */
#include "engine/render/FigurePose.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lineup {
namespace {

using Action = FigurePose::Action;

// Part order: body, head, left leg, right leg, left arm, right arm.
constexpr int kHead = 1, kLeftLeg = 2, kRightLeg = 3;

// The mesh's origin carried into the figure's space; w is 1 so that the matrix's translation
// counts.
Vec3 Centre(const FigurePose::Part& p)
{
	return Vec3(p.local * Vec4(0, 0, 0, 1));
}

/// The lowest point of a limb: its capsule's bottom end.
Vec3 LowEnd(const FigurePose::Part& p)
{
	// A capsule mesh reaches from y -1 to 1, so this point lies on the surface of a limb drawn as
	// a capsule.
	return Vec3(p.local * Vec4(0, -1, 0, 1));
}

TEST(FigurePoseTest, StateNamesChooseTheAction)
{
	// Names match exactly, case included: "run" is not "Run" and falls back to Idle, as do the
	// empty and the unknown name.
	const std::pair<const char*, Action> cases[] = {
		{"Idle", Action::Idle}, {"Run", Action::Run}, {"Jump", Action::Jump}, {"Fight", Action::Fight},
		{"Dead", Action::Dead}, {"Death", Action::Dead}, {"Die", Action::Dead}, {"Win", Action::Win},
		{"Victory", Action::Win}, {"", Action::Idle}, {"Menu", Action::Idle}, {"run", Action::Idle},
	};
	for (const auto& [name, action] : cases)
		EXPECT_EQ(FigurePose::ActionOfState(name), action) << name;
}

TEST(FigurePoseTest, StandsOnItsFeetWithTheHeadOnTop)
{
	const FigurePose::Parts p = FigurePose::Pose(Action::Idle, 0.0f, MeshShape::Capsule);
	EXPECT_EQ(p[0].shape, MeshShape::Capsule);
	EXPECT_EQ(p[kHead].shape, MeshShape::Sphere);
	EXPECT_NEAR(Centre(p[kHead]).y, 1.7f, 0.05f);
	EXPECT_NEAR(LowEnd(p[kLeftLeg]).y, 0.0f, 0.05f);
	EXPECT_NEAR(LowEnd(p[kRightLeg]).y, 0.0f, 0.05f);
}

TEST(FigurePoseTest, RunningSwingsTheLegsApartAndBobs)
{
	// Both start outside the range of head heights, so the first sample replaces them.
	float lowest = 10.0f, highest = -10.0f;
	bool apart = false;
	for (float t = 0.0f; t < 0.6f; t += 0.01f)
	{
		const FigurePose::Parts p = FigurePose::Pose(Action::Run, t, MeshShape::Capsule);
		const float left = LowEnd(p[kLeftLeg]).z, right = LowEnd(p[kRightLeg]).z;
		// Opposite signs put one foot in front and the other behind: 0.3 and -0.3 pass with 0.6
		// between them, while 0.7 and 0.1 fail.
		apart = apart || (left * right < 0.0f && std::abs(left - right) > 0.5f);
		lowest = std::min(lowest, Centre(p[kHead]).y);
		highest = std::max(highest, Centre(p[kHead]).y);
	}
	EXPECT_TRUE(apart);
	EXPECT_GT(highest - lowest, 0.04f);
}

TEST(FigurePoseTest, DeathFallsOnTheBackAndStaysDown)
{
	const Vec3 start = Centre(FigurePose::Pose(Action::Dead, 0.0f, MeshShape::Capsule)[kHead]);
	const Vec3 half = Centre(FigurePose::Pose(Action::Dead, 0.2f, MeshShape::Capsule)[kHead]);
	// The fall must be over by 0.45 seconds, since the pose at 5 seconds is held to the same place
	// within 1e-4.
	const Vec3 down = Centre(FigurePose::Pose(Action::Dead, 0.45f, MeshShape::Capsule)[kHead]);
	const Vec3 later = Centre(FigurePose::Pose(Action::Dead, 5.0f, MeshShape::Capsule)[kHead]);
	EXPECT_GT(start.y, 1.6f);
	EXPECT_LT(down.y, half.y);
	EXPECT_LT(half.y, start.y);
	EXPECT_LT(down.y, 0.5f);
	EXPECT_LT(down.z, -1.5f); // backward, away from where it faced
	EXPECT_NEAR(later.y, down.y, 1e-4f);
	EXPECT_NEAR(later.z, down.z, 1e-4f);
}

TEST(FigurePoseTest, WinningJumpsOffTheGround)
{
	float highestFeet = 0.0f;
	for (float t = 0.0f; t < 1.0f; t += 0.02f)
		highestFeet = std::max(highestFeet, LowEnd(FigurePose::Pose(Action::Win, t, MeshShape::Capsule)[kLeftLeg]).y);
	EXPECT_GT(highestFeet, 0.25f);
}

TEST(FigurePoseTest, BodyShapesOfEitherHeightFillTheSameTorso)
{
	for (MeshShape s : {MeshShape::Capsule, MeshShape::Cylinder, MeshShape::Box, MeshShape::Sphere})
	{
		const FigurePose::Part body = FigurePose::Pose(Action::Idle, 0.0f, s)[0];
		// Capsule and cylinder meshes are two units tall, box and sphere one, so the pose has to
		// stretch the latter twice as much to bring the top to 1.5.
		const float halfHeight = (s == MeshShape::Capsule || s == MeshShape::Cylinder) ? 1.0f : 0.5f;
		const float top = Vec3(body.local * Vec4(0, halfHeight, 0, 1)).y;
		EXPECT_EQ(body.shape, s);
		EXPECT_NEAR(top, 1.5f, 0.03f) << MeshShapeName(s);
	}
}

TEST(FigurePoseTest, AFittedFigureFillsTheHeightOfTheMeshItStandsFor)
{
	const std::pair<MeshShape, float> cases[] = {
		{MeshShape::Capsule, 1.0f}, {MeshShape::Cylinder, 1.0f}, {MeshShape::Box, 0.5f}, {MeshShape::Sphere, 0.5f}};
	for (const auto& [shape, half] : cases)
	{
		// Fit takes the figure's space, with feet at 0 and the top at kHeight, to a mesh centred
		// on its origin. For a capsule 0 goes to -1 and kHeight to 1.
		const Mat4 fit = FigurePose::Fit(shape);
		EXPECT_NEAR(Vec3(fit * Vec4(0, 0, 0, 1)).y, -half, 1e-5f) << MeshShapeName(shape);
		EXPECT_NEAR(Vec3(fit * Vec4(0, FigurePose::kHeight, 0, 1)).y, half, 1e-5f) << MeshShapeName(shape);
		EXPECT_FLOAT_EQ(FigurePose::FeetHeight(shape), -half);
		// Uniform: the figure keeps its proportions.
		EXPECT_NEAR(glm::length(Vec3(fit[0])), glm::length(Vec3(fit[1])), 1e-6f);
	}
}

TEST(FigurePoseTest, ShadeMixesTowardWhiteOrBlackAndKeepsAlpha)
{
	const Color c(0.2f, 0.4f, 0.6f, 0.5f);
	EXPECT_EQ(FigurePose::Shade(c, 0.0f), c);
	// Halfway to white: red goes from 0.2 to 0.2 + 0.8 * 0.5 = 0.6. Halfway to black, blue goes
	// from 0.6 to 0.3.
	const Color light = FigurePose::Shade(c, 0.5f);
	EXPECT_NEAR(light.r, 0.6f, 1e-5f);
	EXPECT_NEAR(light.a, 0.5f, 1e-6f);
	const Color dark = FigurePose::Shade(c, -0.5f);
	EXPECT_NEAR(dark.b, 0.3f, 1e-5f);
	EXPECT_NEAR(dark.a, 0.5f, 1e-6f);
}

} // namespace
} // namespace lineup
