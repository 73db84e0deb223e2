/*
 * Checks how world points become pixels. Some tests build a ViewCamera from an eye, a rotation, a
 * field of view and a screen size and project points with known places; the last lets FromScene
 * choose among the cameras of a World.
 */
#include "engine/render/ViewCamera.h"

#include "engine/core/World.h"
#include "engine/media/Camera.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

const Vec2 kScreen(540.0f, 960.0f);

TEST(ViewCameraTest, LooksAlongForwardWithXToTheRightAndYUp)
{
	const ViewCamera v = ViewCamera::Looking(Vec3(0.0f), kIdentityQuat, 60.0f, kScreen);
	// A point straight ahead must land on the middle of the screen, half of 540 by 960.
	const auto ahead = v.Project({0, 0, 5});
	ASSERT_TRUE(ahead);
	EXPECT_NEAR(ahead->pixels.x, 270.0f, 1e-3f);
	EXPECT_NEAR(ahead->pixels.y, 480.0f, 1e-3f);
	EXPECT_NEAR(ahead->depth, 5.0f, 1e-4f);
	EXPECT_GT(v.Project({1, 0, 5})->pixels.x, 270.0f);
	// Pixel y grows downward, so a higher point has the smaller y.
	EXPECT_LT(v.Project({0, 1, 5})->pixels.y, 480.0f);
	// Points behind the eye have no pixel, so callers must test the result before using it.
	EXPECT_FALSE(v.Project({0, 0, -5}));
}

TEST(ViewCameraTest, TurnsWithItsHeadingAndSizesByDistance)
{
	// Heading 90 looks along +x; +z is then on the left.
	const ViewCamera v = ViewCamera::Looking(Vec3(0.0f), EulerToQuat({0, 90, 0}), 60.0f, kScreen);
	const auto ahead = v.Project({5, 0, 0});
	ASSERT_TRUE(ahead);
	EXPECT_NEAR(ahead->pixels.x, 270.0f, 1e-2f);
	EXPECT_LT(v.Project({5, 0, 1})->pixels.x, 270.0f);

	const auto low = v.Project({8, 0, 0});
	const auto high = v.Project({8, 1, 0});
	// The points are one unit apart in height at distance 8, so their gap in pixels is the scale
	// there.
	EXPECT_NEAR(low->pixels.y - high->pixels.y, v.PixelsPerUnit(8.0f), 1e-2f);
}

TEST(ViewCameraTest, PrefersTheMainCameraAndIsInvalidWithoutOne)
{
	World w(ProjectSettings::Defaults());
	EXPECT_FALSE(ViewCamera::FromScene(w.scene(), kScreen).valid);

	GameObject& other = w.scene().CreateObject("Other");
	// Created first and left untagged, so taking simply the first camera would choose wrongly.
	other.AddComponent<Camera>();
	other.transform().SetPosition({0, 0, -50});
	GameObject& main = w.scene().CreateObject("Main");
	main.SetTag(Tag("MainCamera"));
	Camera& cam = main.AddComponent<Camera>();
	cam.fieldOfView = 40.0f;
	cam.background = Color(0.1f, 0.2f, 0.3f, 1.0f);
	main.transform().SetPosition({0, 9, -9});

	const ViewCamera v = ViewCamera::FromScene(w.scene(), kScreen);
	ASSERT_TRUE(v.valid);
	EXPECT_EQ(v.eye, Vec3(0, 9, -9));
	EXPECT_FLOAT_EQ(v.fieldOfView, 40.0f);
	EXPECT_EQ(v.background, cam.background);

	// An inactive main camera is passed over, and the other camera takes its place.
	main.SetActive(false);
	EXPECT_EQ(ViewCamera::FromScene(w.scene(), kScreen).eye, Vec3(0, 0, -50));
}

} // namespace
} // namespace lineup
