// Frames of known scenes drawn by the real renderer, checked pixel by pixel.
#include "render/gl/GlFrame.h"

#include "engine/anim/Animator.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/Panel.h"
#include "engine/media/SkinnedMeshRenderer.h"
#include "engine/media/Text.h"
#include "game/support/GameFixture.h"

namespace lineup {
namespace {

// The tests build a scene, run one frame so the world is up to date, draw it into an image and
// compare mean colours, or the share of matching pixels, in chosen regions. World points are
// turned into pixels through the camera of the drawn list, so drawing comes before sampling. The
// weighted brightness here lets the shadow check compare two ground spots by one number.
float Luminance(const Color& c)
{
	return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
}

class FrameTest : public testing::Test
{
protected:
	void SetUp() override
	{
		gl = GlFrame::Get();
		// Skipping in SetUp keeps the test body from running, so the bodies use gl without a null
		// check.
		if (gl == nullptr)
			GTEST_SKIP() << "see the failure above";
	}
	GameObject& Camera(const Vec3& at, const Vec3& euler)
	{
		GameObject& cam = game.scene().CreateObject("MainCamera");
		cam.SetTag(Tag("MainCamera"));
		// Qualified because this method's own name hides the component type inside the class.
		cam.AddComponent<lineup::Camera>();
		cam.transform().SetPosition(at);
		cam.transform().SetEulerAngles(euler);
		return cam;
	}
	Vec2 ScreenOf(const Vec3& world) const
	{
		const auto p = gl->list.camera.Project(world);
		EXPECT_TRUE(p.has_value());
		return p ? p->pixels : Vec2(-1.0f);
	}

	GlFrame* gl = nullptr;
	GameFixture game;
};

TEST_F(FrameTest, AKnownSceneShowsEachObjectInItsColourWhereItStands)
{
	Camera({0, 4, -8}, {20, 0, 0});
	// This slab is only a collider; GroundLook below gives it a visible surface at the same place
	// and size, with its top at y = 0.
	game.CreateGround({0, -0.5f, 10}, {20, 1, 40});
	GameObject& ground = game.scene().CreateObject("GroundLook");
	ground.transform().SetPosition({0, -0.5f, 10});
	ground.transform().SetLocalScale({20, 1, 40});
	ground.AddComponent<MeshRenderer>().SetColor(Color(0.6f, 0.6f, 0.6f, 1.0f));
	GameObject& figure = game.scene().CreateObject("Figure");
	GameObject& body = game.scene().CreateObject("Body", &figure);
	body.transform().SetLocalPosition({0, 1, 0}); // a capsule's place: standing on the ground
	body.AddComponent<SkinnedMeshRenderer>().SetColor(Color(0.9f, 0.1f, 0.1f, 1.0f));
	GameObject& box = game.scene().CreateObject("Box");
	box.transform().SetPosition({1.6f, 0.5f, 0});
	box.AddComponent<MeshRenderer>().SetColor(Color(0.1f, 0.2f, 0.9f, 1.0f));
	game.Frame();

	const Image frame = gl->Draw(*game.world);
	const Color torso = Region::Around(ScreenOf({0, 1.1f, 0})).Mean(frame);
	EXPECT_GT(torso.r, 0.5f);
	EXPECT_LT(torso.g, 0.25f);
	EXPECT_LT(torso.b, 0.25f);
	// Half a unit nearer than the box's centre: the middle of the face turned to the camera.
	const Color boxFace = Region::Around(ScreenOf({1.6f, 0.5f, -0.5f})).Mean(frame);
	EXPECT_GT(boxFace.b, 0.5f);
	EXPECT_LT(boxFace.r, 0.3f);

	// Above the horizon only the camera's background shows.
	const Color sky = Region::OfScreen({0.0f, 0.0f}, {1.0f, 0.05f}).Mean(frame);
	const Color background = gl->list.camera.background;
	// One step of an 8-bit colour channel is allowed for rounding.
	EXPECT_NEAR(sky.r, background.r, 1.0f / 255.0f);
	EXPECT_NEAR(sky.g, background.g, 1.0f / 255.0f);
	EXPECT_NEAR(sky.b, background.b, 1.0f / 255.0f);

	// The figure's blob shadow darkens the ground beside its feet, not a step away.
	const float beside = Luminance(Region::Around(ScreenOf({0.3f, 0.0f, 0.0f}), 1.0f).Mean(frame));
	const float away = Luminance(Region::Around(ScreenOf({-1.5f, 0.0f, 0.0f}), 1.0f).Mean(frame));
	// The shadow must be visible but not black: if the far spot measures 0.5, the near one must
	// lie between 0.2 and 0.45.
	EXPECT_LT(beside, away * 0.9f);
	EXPECT_GT(beside, away * 0.4f);
}

TEST_F(FrameTest, ThousandsOfCubesAreAFewInstancedDraws)
{
	Camera({0, 30, -30}, {40, 0, 0});
	for (int i = 0; i < 3000; ++i)
	{
		GameObject& cube = game.scene().CreateObject("Cube");
		// A grid of 50 rows of 60, one unit apart; the integer division picks the row, so cube 61
		// stands at x = -29, z = 1.
		cube.transform().SetPosition({static_cast<float>(i % 60) - 30.0f, 0.0f, static_cast<float>(i / 60)});
		cube.AddComponent<MeshRenderer>().SetColor(Color(0.2f, 0.8f, 0.3f, 1.0f));
	}
	game.Frame();
	const Image frame = gl->Draw(*game.world);
	EXPECT_EQ(gl->renderer.Stats().instances, 3000u);
	EXPECT_LE(gl->renderer.Stats().drawCalls, 2);
	EXPECT_GT(Region::OfScreen({0.3f, 0.4f}, {0.7f, 0.6f}).Fraction(frame, [](const Color& c) { return c.g > c.r + 0.2f && c.g > c.b + 0.2f; }), 0.5f);
}

TEST_F(FrameTest, TextIsDrawnInItsColourInsideItsRectangle)
{
	GameObject& screen = game.scene().CreateObject("Screen");
	Panel& panel = screen.AddComponent<Panel>();
	panel.size = {1, 1};
	panel.color = Color(0, 0, 0, 1);
	GameObject& label = game.scene().CreateObject("Label", &screen);
	Text& text = label.AddComponent<Text>();
	text.SetText("HELLO");
	// Centred with size 0.9 by 0.15, the rectangle spans 0.05 to 0.95 across and 0.425 to 0.575
	// down, the region measured below.
	text.anchor = {0.5f, 0.5f};
	text.size = {0.9f, 0.15f};
	text.fontSize = 240.0f;
	text.color = Color(1.0f, 0.2f, 0.2f, 1.0f);
	game.Frame();

	const Image frame = gl->Draw(*game.world);
	const auto red = [](const Color& c) { return c.r > 0.8f && c.g < 0.35f && c.b < 0.35f; };
	// Letters fill only part of their rectangle, so a small share is enough.
	EXPECT_GT(Region::OfScreen({0.05f, 0.425f}, {0.95f, 0.575f}).Fraction(frame, red), 0.08f);
	EXPECT_EQ(Region::OfScreen({0.0f, 0.0f}, {1.0f, 0.4f}).Fraction(frame, red), 0.0f);
	EXPECT_EQ(Region::OfScreen({0.0f, 0.6f}, {1.0f, 1.0f}).Fraction(frame, red), 0.0f);

	// Hiding the parent's panel must hide the label too, and at the next draw, with no frame in
	// between.
	panel.Show(false);
	const Image hidden = gl->Draw(*game.world);
	EXPECT_EQ(Region::OfScreen({0.05f, 0.425f}, {0.95f, 0.575f}).Fraction(hidden, red), 0.0f);
}

} // namespace
} // namespace lineup
