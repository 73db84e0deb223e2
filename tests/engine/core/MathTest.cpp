// Euler angles in degrees, applied z, then x, then y, read back in [0, 360).
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

float AngleDiff(float a, float b)
{
	float d = std::fmod(std::fabs(a - b), 360.0f);
	return d > 180.0f ? 360.0f - d : d;
}

TEST(Euler, RoundTripsIntoZeroTo360)
{
	const Vec3 cases[] = {
		{0, 0, 0}, {0, 90, 0}, {0, -90, 0}, {30, 45, 60}, {-30, 200, 10}, {10, 370, -20}, {89, 10, 0}, {0, 180, 180}, {45, -135, 30},
	};
	for (const Vec3& e : cases)
	{
		const Quat q = EulerToQuat(e);
		const Vec3 back = QuatToEuler(q);
		for (int i = 0; i < 3; ++i)
		{
			EXPECT_GE(back[i], 0.0f);
			EXPECT_LT(back[i], 360.0f);
		}
		// The angles may differ (two triples name one rotation) but the rotation must match.
		const Quat q2 = EulerToQuat(back);
		EXPECT_NEAR(std::fabs(glm::dot(q, q2)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
	}
	EXPECT_NEAR(AngleDiff(QuatToEuler(EulerToQuat({0, -90, 0})).y, 270.0f), 0.0f, 1e-3f);
	EXPECT_NEAR(QuatToEuler(EulerToQuat({30, 45, 60})).x, 30.0f, 1e-3f);
	EXPECT_NEAR(QuatToEuler(EulerToQuat({30, 45, 60})).y, 45.0f, 1e-3f);
	EXPECT_NEAR(QuatToEuler(EulerToQuat({30, 45, 60})).z, 60.0f, 1e-3f);
}

TEST(Euler, AppliesZThenXThenY)
{
	// Yaw 90 turns +z into +x (heading 90 points along +x).
	const Vec3 f = EulerToQuat({0, 90, 0}) * Vec3(0, 0, 1);
	EXPECT_NEAR(f.x, 1.0f, 1e-6f);
	EXPECT_NEAR(f.z, 0.0f, 1e-6f);
	// Roll 90 then yaw 90: +x goes to +y by the roll, and the yaw leaves +y alone.
	const Vec3 r = EulerToQuat({0, 90, 90}) * Vec3(1, 0, 0);
	EXPECT_NEAR(r.y, 1.0f, 1e-6f);
	// Pitch 90 then yaw 90: +z goes to -y by the pitch, and stays there.
	const Vec3 p = EulerToQuat({90, 90, 0}) * Vec3(0, 0, 1);
	EXPECT_NEAR(p.y, -1.0f, 1e-6f);
}

TEST(TransformHierarchy, WorldPoseAndReparenting)
{
	World w(ProjectSettings::Defaults());
	GameObject& parent = w.scene().CreateObject("p");
	GameObject& child = w.scene().CreateObject("c", &parent);
	parent.transform().SetPosition(Vec3(10, 0, 0));
	parent.transform().SetEulerAngles(Vec3(0, 90, 0));
	child.transform().SetLocalPosition(Vec3(0, 0, 2));
	const Vec3 p = child.transform().Position();
	EXPECT_NEAR(p.x, 12.0f, 1e-5f);
	EXPECT_NEAR(p.z, 0.0f, 1e-5f);
	EXPECT_NEAR(child.transform().EulerAngles().y, 90.0f, 1e-3f);
	child.SetParent(nullptr, true);
	EXPECT_NEAR(child.transform().Position().x, 12.0f, 1e-5f);
	EXPECT_NEAR(child.transform().LocalEulerAngles().y, 90.0f, 1e-3f);
}

TEST(Ref, StaleHandleReadsEmptyAfterSlotReuse)
{
	World w(ProjectSettings::Defaults());
	GameObject& a = w.scene().CreateObject("a");
	ObjectRef ra(a);
	w.scene().DestroyImmediate(a);
	EXPECT_TRUE(ra == nullptr);
	GameObject& b = w.scene().CreateObject("b"); // reuses a's slot
	EXPECT_TRUE(ra == nullptr) << "the generation tells the new object apart";
	EXPECT_FALSE(ObjectRef(b) == nullptr);
	EXPECT_TRUE(ObjectRef() == nullptr);
}

} // namespace
} // namespace lineup
