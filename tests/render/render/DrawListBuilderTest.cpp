/*
 * Builds draw lists from small hand-made scenes and checks them as data: instances, shadows and
 * screen items. The fixture sets up a camera, each test adds its objects, runs frames where
 * physics or particles need them, then calls Build and reads the list. The same list is filled
 * again by the next Build, so a test can change the scene and build twice to see the effect.
 */
#include "engine/render/DrawListBuilder.h"

#include "engine/anim/Animator.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/Panel.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/SkinnedMeshRenderer.h"
#include "engine/media/Slider.h"
#include "engine/media/Text.h"
#include "game/support/GameFixture.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

const Vec2 kScreen(540.0f, 960.0f);

class DrawListBuilderTest : public testing::Test
{
protected:
	// The camera stands at z = -10 and looks towards +z, tilted 20 degrees down. Greater z is
	// therefore farther away, and an object at z = -30 is behind it.
	DrawListBuilderTest()
	{
		GameObject& cam = game.scene().CreateObject("MainCamera");
		cam.SetTag(Tag("MainCamera"));
		cam.AddComponent<Camera>();
		cam.transform().SetPosition({0, 5, -10});
		cam.transform().SetEulerAngles({20, 0, 0});
	}
	// Replaces what the list held, so references into it from an earlier Build must not be used
	// afterwards.
	const DrawList& Build()
	{
		builder.Build(*game.world, kScreen, list);
		return list;
	}
	// Makes a root at `at` with the visible body as its child. Without a state the root gets no
	// Animator; with one, that state is the controller's entry, so the figure is in it from the
	// start and needs no transition.
	GameObject& Figure(const Vec3& at, const char* state = nullptr)
	{
		GameObject& root = game.scene().CreateObject("Figure");
		root.transform().SetPosition(at);
		if (state != nullptr)
		{
			LoadErrors errors;
			auto controller = AnimatorController::Parse(nlohmann::json{{"states", {"Idle", state}}, {"entry", state}}, errors);
			CheckLoaded(controller, errors);
			root.AddComponent<Animator>().SetController(controller);
		}
		// Placed as a capsule would be to stand on the root's origin: centred one unit up.
		GameObject& body = game.scene().CreateObject("Body", &root);
		body.transform().SetLocalPosition({0, 1, 0});
		body.AddComponent<SkinnedMeshRenderer>().SetColor(Color(0.1f, 0.2f, 0.9f, 1.0f));
		return root;
	}
	// ASSERT macros return without a value, so they cannot be used in Figure, which returns a
	// reference; this records the failure instead.
	static void CheckLoaded(const std::shared_ptr<const AnimatorController>& c, const LoadErrors& errors)
	{
		if (c == nullptr)
			ADD_FAILURE() << errors.ToString();
	}
	const std::vector<MeshInstance>& Opaque(MeshShape s) const { return list.opaque[static_cast<int>(s)]; }

	GameFixture game;
	DrawListBuilder builder;
	DrawList list;
};

TEST_F(DrawListBuilderTest, DrawsShownRenderersOfActiveObjectsInTheirColourAndPlace)
{
	GameObject& box = game.scene().CreateObject("Box");
	box.transform().SetPosition({1, 2, 3});
	box.transform().SetLocalScale({2, 1, 1});
	// No mesh is set here: the test counts on a box being the default shape.
	MeshRenderer& r = box.AddComponent<MeshRenderer>();
	r.SetColor(Color(0.9f, 0.1f, 0.1f, 1.0f));
	GameObject& ghost = game.scene().CreateObject("Ghost");
	MeshRenderer& g = ghost.AddComponent<MeshRenderer>();
	g.SetMesh(MeshShape::Sphere);
	// Alpha below 1 is what should send the sphere to the transparent list and keep it out of the
	// opaque one.
	g.SetColor(Color(1, 1, 1, 0.4f));

	Build();
	ASSERT_TRUE(list.camera.valid);
	ASSERT_EQ(Opaque(MeshShape::Box).size(), 1u);
	const MeshInstance& m = Opaque(MeshShape::Box)[0];
	// glm matrices are stored by column: column 3 holds the position, and the length of column 0
	// is the scale along x.
	EXPECT_EQ(Vec3(m.model[3]), Vec3(1, 2, 3));
	EXPECT_FLOAT_EQ(glm::length(Vec3(m.model[0])), 2.0f);
	EXPECT_EQ(m.color, r.MaterialColor());
	ASSERT_EQ(list.transparent[static_cast<int>(MeshShape::Sphere)].size(), 1u);
	EXPECT_TRUE(Opaque(MeshShape::Sphere).empty());

	// Two ways to vanish: the box's renderer is hidden while its object stays active, and the
	// ghost's whole object is switched off.
	r.Show(false);
	ghost.SetActive(false);
	Build();
	EXPECT_EQ(list.InstanceCount(), 0u);
}

TEST_F(DrawListBuilderTest, FiguresArePosedByTheNearestAnimatorAndCastAShadowOnTheGround)
{
	// One unit thick and centred at -0.5, so its top is at y = 0, where the figures stand.
	game.CreateGround({0, -0.5f, 0}, {20, 1, 20});
	// The order of these calls matters: the checks below index heads and shadows by it.
	Figure({0, 0, 0});
	Figure({4, 0, 0}, "Dead");
	Figure({-4, 1.5f, 0}); // in the air: a fainter shadow on the ground below
	game.Simulate(0.5f);   // physics sees the ground; the dead one has fallen

	Build();
	ASSERT_EQ(Opaque(MeshShape::Sphere).size(), 3u); // one head each
	EXPECT_EQ(Opaque(MeshShape::Capsule).size(), 3u * 5u); // body and four limbs
	std::vector<float> headHeights;
	for (const MeshInstance& head : Opaque(MeshShape::Sphere))
		headHeights.push_back(head.model[3].y);
	// A figure fills its capsule's two units: the head near the top.
	EXPECT_NEAR(headHeights[0], 1.79f, 0.05f);
	EXPECT_LT(headHeights[1], 0.6f); // lying dead
	// The same pose as the first figure raised by 1.5: 1.79 + 1.5 = 3.29.
	EXPECT_NEAR(headHeights[2], 3.29f, 0.05f);

	ASSERT_EQ(list.shadows.size(), 3u);
	// All three lie just above the ground's top, the raised figure's too: a shadow is placed on
	// the ground, not at the feet.
	for (const BlobShadow& s : list.shadows)
		EXPECT_NEAR(s.center.y, 0.01f, 1e-3f);
	EXPECT_NEAR(list.shadows[0].opacity, 0.35f, 1e-5f);
	EXPECT_NEAR(list.shadows[0].radius, 0.5f, 1e-5f);
	EXPECT_NEAR(list.shadows[1].center.x, 4.0f, 1e-4f);
	// At most 0.35 * 0.6 = 0.21 for the figure in the air, yet still visible.
	EXPECT_LT(list.shadows[2].opacity, list.shadows[0].opacity * 0.6f);
	EXPECT_GT(list.shadows[2].opacity, 0.0f);
}

TEST_F(DrawListBuilderTest, AFigureOffTheGroundCastsNoShadow)
{
	// The slab reaches only from z = -2 to 2, so the figure at z = 30 has nothing beneath it.
	game.CreateGround({0, -0.5f, 0}, {4, 1, 4});
	Figure({0, 0, 0});
	Figure({0, 0, 30});
	game.Frame();
	Build();
	ASSERT_EQ(list.shadows.size(), 1u);
	EXPECT_NEAR(list.shadows[0].center.z, 0.0f, 1e-4f);
}

TEST_F(DrawListBuilderTest, ScreenWidgetsScaleToTheScreenAndAHiddenPanelHidesWhatIsPlacedInIt)
{
	GameObject& screen = game.scene().CreateObject("Screen");
	Panel& panel = screen.AddComponent<Panel>();
	panel.size = {1, 1};
	// The title is a child of the panel while the bar below is a root of its own; hiding the panel
	// must take away the first and leave the second.
	GameObject& title = game.scene().CreateObject("Title", &screen);
	Text& text = title.AddComponent<Text>();
	text.SetText("LINEUP");
	text.anchor = {0.5f, 0.25f};
	text.size = {0.8f, 0.1f};
	text.fontSize = 96.0f;
	GameObject& barObject = game.scene().CreateObject("Bar");
	Slider& bar = barObject.AddComponent<Slider>();
	bar.anchor = {0.5f, 0.05f};
	bar.size = {0.5f, 0.02f};
	bar.SetValue(0.25f);

	Build();
	ASSERT_EQ(list.ui.size(), 4u); // panel, text, bar background, bar fill
	EXPECT_EQ(list.ui[0].min, Vec2(0.0f));
	EXPECT_EQ(list.ui[0].max, kScreen);
	const UiItem& t = list.ui[1];
	EXPECT_EQ(t.kind, UiItem::Kind::Text);
	EXPECT_EQ(t.text, "LINEUP");
	// Font sizes are relative to a screen 1920 high: 96 becomes 48 pixels at 960.
	EXPECT_FLOAT_EQ(t.glyphPixels, 96.0f * 960.0f / 1920.0f);
	// Anchors are centres, in fractions of the screen: the left edge is (0.5 - 0.4) * 540 = 54,
	// the lower edge (0.25 + 0.05) * 960 = 288.
	EXPECT_NEAR(t.min.x, 54.0f, 1e-3f);
	EXPECT_NEAR(t.max.y, 0.3f * 960.0f, 1e-3f);
	// The background is 0.5 * 540 = 270 pixels wide, so a value of 0.25 fills 67.5 of them.
	EXPECT_NEAR(list.ui[3].max.x - list.ui[3].min.x, 0.25f * (list.ui[2].max.x - list.ui[2].min.x), 1e-3f);
	EXPECT_EQ(list.ui[3].color, bar.fillColor);

	panel.Show(false);
	Build();
	ASSERT_EQ(list.ui.size(), 2u);
	EXPECT_EQ(list.ui[0].color, bar.backgroundColor);
}

TEST_F(DrawListBuilderTest, WorldSpaceWidgetsFaceTheCameraOverTheirObjectsFarthestFirst)
{
	const auto label = [&](const Vec3& at, const char* value) -> Text& {
		GameObject& o = game.scene().CreateObject("Label");
		o.transform().SetPosition(at);
		Text& t = o.AddComponent<Text>();
		t.worldSpace = true;
		t.size = {1.0f, 0.5f};
		t.SetText(value);
		return t;
	};
	// Added nearest first, so the order found in the list must come from sorting by distance,
	// which lets nearer labels paint over farther ones.
	label({0, 2, 5}, "near");
	label({0, 2, 25}, "far");
	label({0, 2, -30}, "behind");

	Build();
	ASSERT_EQ(list.ui.size(), 2u);
	EXPECT_EQ(list.ui[0].text, "far");
	EXPECT_EQ(list.ui[1].text, "near");
	const UiItem& nearLabel = list.ui[1];
	const auto at = list.camera.Project({0, 2, 5});
	ASSERT_TRUE(at);
	EXPECT_NEAR((nearLabel.min.x + nearLabel.max.x) * 0.5f, at->pixels.x, 1e-2f);
	EXPECT_NEAR((nearLabel.min.y + nearLabel.max.y) * 0.5f, at->pixels.y, 1e-2f);
	// The label is one world unit wide, so its width in pixels equals the scale at its depth.
	EXPECT_NEAR(nearLabel.max.x - nearLabel.min.x, list.camera.PixelsPerUnit(at->depth), 1e-2f);
	// Glyphs follow the label's height on screen: a box 50 pixels high gets glyphs of 40.
	EXPECT_NEAR(nearLabel.glyphPixels, 0.8f * (nearLabel.max.y - nearLabel.min.y), 1e-3f);
	// Both labels have the same world size, so only distance makes the far one narrower.
	EXPECT_GT(nearLabel.max.x - nearLabel.min.x, list.ui[0].max.x - list.ui[0].min.x);
}

TEST_F(DrawListBuilderTest, PlayingParticleSystemsAddTheirBurst)
{
	GameObject& o = game.scene().CreateObject("Dust");
	ParticleSystem& ps = o.AddComponent<ParticleSystem>();
	ps.burstCount = 4;
	ps.Play();
	game.Frame();
	Build();
	// Each of the 4 particles is one box instance in the transparent list.
	EXPECT_EQ(list.transparent[static_cast<int>(MeshShape::Box)].size(), 4u);
}

} // namespace
} // namespace lineup
