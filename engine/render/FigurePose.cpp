/*
 * Turns a state name into an action, the action and its time into joint angles, and the angles
 * into part matrices in figure units, which Fit then carries into the body mesh's units. Nothing
 * is stored between calls, so a pose depends only on its arguments and can be asked for at any
 * time.
 */
#include "engine/render/FigurePose.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace lineup {

namespace {

struct StateName
{
	const char* name;
	FigurePose::Action action;
};
// Names are compared exactly, case included, so "run" matches nothing here and ends up as Idle.
constexpr StateName kStates[] = {
	{"Run", FigurePose::Action::Run},
	{"Jump", FigurePose::Action::Jump},
	{"Fight", FigurePose::Action::Fight},
	{"Dead", FigurePose::Action::Dead},
	{"Death", FigurePose::Action::Dead},
	{"Die", FigurePose::Action::Dead},
	{"Win", FigurePose::Action::Win},
	{"Victory", FigurePose::Action::Win},
};

// Proportions in figure units (feet at 0).
constexpr float kHipY = 0.68f;
constexpr float kHipX = 0.12f;
// Equal to the hip height, so a straight leg reaches the ground.
constexpr float kLegLength = 0.68f;
constexpr float kShoulderY = 1.42f;
constexpr float kShoulderX = 0.33f;
constexpr float kArmLength = 0.6f;
constexpr float kTorsoY = 1.08f;
// The head is 0.4 across, so its top is at 1.7 + 0.2 = 1.9. That is kHeight, which Fit scales by;
// change them together.
constexpr float kHeadY = 1.7f;

Mat4 RotX(float degrees) { return glm::rotate(Mat4(1.0f), degrees * kDegToRad, Vec3(1, 0, 0)); }
Mat4 RotZ(float degrees) { return glm::rotate(Mat4(1.0f), degrees * kDegToRad, Vec3(0, 0, 1)); }
Mat4 Move(const Vec3& v) { return glm::translate(Mat4(1.0f), v); }
Mat4 Size(const Vec3& v) { return glm::scale(Mat4(1.0f), v); }

/// A limb hanging from `pivot`, swung forward (toward +z) by `forward` degrees and out to its side by
/// `out` degrees (positive away from the body on either side).
Mat4 Limb(const Vec3& pivot, float forward, float out, float length, float thickness)
{
	// A positive turn about z carries a hanging limb toward +x, so the sign flips for limbs on the
	// -x side.
	const float side = pivot.x < 0.0f ? -1.0f : 1.0f;
	// Read from right to left: size the capsule (two units tall, hence half the length), lower it
	// until its top is at the origin, swing it, turn it outward, then move it to the pivot. The
	// swing is negated because a positive turn about x takes a hanging limb toward -z.
	return Move(pivot) * RotZ(out * side) * RotX(-forward) * Move(Vec3(0, -length * 0.5f, 0)) *
		Size(Vec3(thickness, length * 0.5f, thickness));
}

struct Angles
{
	float legL = 0, legR = 0, armL = 0, armR = 0;
	float armOut = 6.0f;
	float lean = 0.0f; ///< degrees forward, about the feet
	float lift = 0.0f; ///< units up
	float push = 0.0f; ///< units forward
	float fall = 0.0f; ///< degrees backward, about the feet
};

Angles AnglesOf(FigurePose::Action action, float t)
{
	Angles a;
	switch (action)
	{
	case FigurePose::Action::Idle:
		a.lift = 0.015f * std::sin(t * 2.0f);
		break;
	case FigurePose::Action::Run:
	{
		const float phase = t * 11.0f;
		const float s = std::sin(phase);
		a.legL = 40.0f * s;
		a.legR = -40.0f * s;
		a.armL = -35.0f * s;
		a.armR = 35.0f * s;
		// The absolute value gives two bobs per swing cycle, highest when the legs are furthest
		// apart.
		a.lift = 0.07f * std::abs(s);
		a.lean = 10.0f;
		break;
	}
	case FigurePose::Action::Jump:
		a.legL = a.legR = 50.0f;
		a.armL = a.armR = 140.0f;
		a.armOut = 15.0f;
		break;
	case FigurePose::Action::Fight:
	{
		const float s = std::sin(t * 16.0f);
		a.armL = 85.0f + 25.0f * s;
		a.armR = 85.0f - 25.0f * s;
		a.legL = 20.0f;
		a.legR = -15.0f;
		a.lean = 15.0f;
		a.push = 0.06f * s;
		break;
	}
	case FigurePose::Action::Dead:
	{
		const float k = std::clamp(t / 0.45f, 0.0f, 1.0f);
		// Fast at first, then settling: at 0.225 s k is 0.5, eased is 0.75 and the fall has
		// reached 67.5 degrees.
		const float eased = 1.0f - (1.0f - k) * (1.0f - k);
		a.fall = 90.0f * eased;
		// The fall turns about the feet, which would leave the lying figure half in the ground.
		// The final 0.2 matches the head's radius and raises it clear.
		a.lift = 0.2f * eased;
		a.armOut = 6.0f + 70.0f * eased;
		break;
	}
	case FigurePose::Action::Win:
		a.lift = 0.35f * std::abs(std::sin(t * 5.0f));
		a.armL = a.armR = 165.0f;
		a.armOut = 20.0f;
		a.legL = a.legR = 10.0f;
		break;
	}
	return a;
}

} // namespace

FigurePose::Action FigurePose::ActionOfState(std::string_view stateName)
{
	for (const StateName& s : kStates)
		if (stateName == s.name)
			return s.action;
	return Action::Idle;
}

FigurePose::Parts FigurePose::Pose(Action action, float seconds, MeshShape bodyShape)
{
	const Angles a = AnglesOf(action, seconds);
	// The tilt is applied before the move, so it turns about the feet, and lift and push stay
	// along the untilted axes.
	const Mat4 root = Move(Vec3(0, a.lift, a.push)) * RotX(a.lean - a.fall);
	// Shapes two units tall (capsule, cylinder) are scaled by half the height the others get.
	const bool tallShape = bodyShape == MeshShape::Capsule || bodyShape == MeshShape::Cylinder;
	const Vec3 torsoSize(0.5f, tallShape ? 0.42f : 0.84f, 0.36f);

	Parts p;
	p[0] = {bodyShape, root * Move(Vec3(0, kTorsoY, 0)) * Size(torsoSize), 0.0f};
	p[1] = {MeshShape::Sphere, root * Move(Vec3(0, kHeadY, 0)) * Size(Vec3(0.4f)), 0.3f};
	p[2] = {MeshShape::Capsule, root * Limb(Vec3(-kHipX, kHipY, 0), a.legL, 2.0f, kLegLength, 0.2f), -0.25f};
	p[3] = {MeshShape::Capsule, root * Limb(Vec3(kHipX, kHipY, 0), a.legR, 2.0f, kLegLength, 0.2f), -0.25f};
	p[4] = {MeshShape::Capsule, root * Limb(Vec3(-kShoulderX, kShoulderY, 0), a.armL, a.armOut, kArmLength, 0.15f), 0.1f};
	p[5] = {MeshShape::Capsule, root * Limb(Vec3(kShoulderX, kShoulderY, 0), a.armR, a.armOut, kArmLength, 0.15f), 0.1f};
	return p;
}

float FigurePose::FeetHeight(MeshShape bodyShape)
{
	// Pose picks out the same two shapes for its torso size, so a new two-unit-tall shape has to
	// be added in both places.
	return (bodyShape == MeshShape::Capsule || bodyShape == MeshShape::Cylinder) ? -1.0f : -0.5f;
}

Mat4 FigurePose::Fit(MeshShape bodyShape)
{
	const float feet = FeetHeight(bodyShape);
	// The mesh is centred on its origin, so -2 * feet is its full height. For a capsule the scale
	// is 2 / 1.9, and the head's top at 1.9 lands on -1 + 2 = 1.
	return Move(Vec3(0.0f, feet, 0.0f)) * Size(Vec3(-2.0f * feet / kHeight));
}

Color FigurePose::Shade(const Color& color, float shade)
{
	// A shade of -0.25 takes a component of 0.8 to 0.6.
	const Vec3 target = shade >= 0.0f ? Vec3(1.0f) : Vec3(0.0f);
	return Color(glm::mix(Vec3(color), target, std::min(std::abs(shade), 1.0f)), color.a);
}

} // namespace lineup
