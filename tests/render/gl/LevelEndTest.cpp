// Whole levels through the window build: a scripted fall ends on the failed screen, scripted taps
// and launches win.
#include "engine/anim/Animator.h"
#include "engine/media/Panel.h"
#include "engine/media/Text.h"
#include "engine/render/PngFile.h"
#include "game/support/GameFixture.h"
#include "render/gl/LineupRun.h"

namespace lineup {
namespace {

std::string UiState(GameFixture& game)
{
	const GameObject* canvas = game.Find(tags::Canvas());
	const Animator* ui = canvas == nullptr ? nullptr : canvas->GetComponent<Animator>();
	return ui == nullptr ? "" : ui->CurrentState();
}

Region TextArea(Vec2 anchor, Vec2 size)
{
	return Region::OfScreen(anchor - size * 0.5f, anchor + size * 0.5f);
}

TEST(LevelEndFrameTest, AfterAFallOffTheTrackTheFailedScreenShows)
{
	GlFrame* gl = GlFrame::Get();
	if (gl == nullptr)
		GTEST_SKIP() << "see the failure above";
	GameFixture game;
	game.SpawnMain();
	game.Simulate(1.2f);
	game.Go();
	game.Simulate(0.8f);
	ASSERT_EQ(UiState(game), "Tutorial") << "the first level shows the drag hint until the first launch";
	// Aim a quarter turn to the right (0.5 degrees per pixel) and release: nobody lies that way.
	game.PointerDown({270, 600});
	game.Frame();
	game.PointerMove({450, 600});
	game.Frame();
	game.PointerUp({450, 600});
	game.Frame();
	for (int i = 0; i < 60 * 6 && UiState(game) != "Failed"; ++i)
		game.Frame();
	ASSERT_EQ(UiState(game), "Failed");
	game.Simulate(0.3f);

	const Image frame = gl->Draw(*game.world);
	// Off the track the camera looks into the void: the background seen through the failed screen's
	// veil, and the veil's heading in white.
	const GameObject* failed = game.Find(tags::Canvas())->FindByPath("FailedScreen");
	ASSERT_NE(failed, nullptr);
	const Panel* veil = failed->GetComponent<Panel>();
	ASSERT_NE(veil, nullptr);
	ASSERT_TRUE(veil->IsShown());
	const Vec3 expected = glm::mix(Vec3(gl->list.camera.background), Vec3(veil->color), veil->color.a);
	const Color corner = Region::OfScreen({0.0f, 0.0f}, {0.2f, 0.05f}).Mean(frame);
	for (int c = 0; c < 3; ++c)
		EXPECT_NEAR(corner[c], expected[c], 2.5f / 255.0f) << "channel " << c;
	EXPECT_GT(TextArea({0.5f, 0.3f}, {0.8f, 0.08f}).Fraction(frame, IsWhite), 0.03f);
	EXPECT_GT(TextArea({0.5f, 0.75f}, {0.8f, 0.06f}).Fraction(frame, IsWhite), 0.02f);
	// The screen says why: the cause line under the heading.
	const GameObject* cause = game.Find(tags::Canvas())->FindByPath("FailedScreen/CauseText");
	ASSERT_NE(cause, nullptr);
	ASSERT_NE(cause->GetComponent<Text>(), nullptr);
	EXPECT_EQ(cause->GetComponent<Text>()->text, "You fell off the road");
	EXPECT_GT(TextArea({0.5f, 0.45f}, {0.9f, 0.06f}).Fraction(frame, IsWhite), 0.02f);
}

TEST_F(LineupRun, ScriptedTapsAndLaunchesWinTheFirstLevelThroughTheWindowBuild)
{
	// Level 1: three people straight ahead, then the finish. A tap on the start screen begins, each
	// release launches straight on; the last launch finds nobody and runs onto the finish.
	std::ofstream(dir / "win.txt") << "1.2 down 270 700\n1.25 up 270 700\n"
									  "2.0 down 270 600\n2.1 up 270 600\n"
									  "3.5 down 270 600\n3.6 up 270 600\n"
									  "5.0 down 270 600\n5.1 up 270 600\n"
									  "6.5 down 270 600\n6.6 up 270 600\n";
	const std::filesystem::path png = dir / "passed.png";
	ASSERT_EQ(Run("--screenshot '" + png.string() + "' --frames 720 --input '" + (dir / "win.txt").string() + "' --data-dir '" + (dir / "data").string() + "'"), 0) << errors;
	EXPECT_NE(Prefs().find("\nCurrentLevelQRT=2\n"), std::string::npos) << Prefs();

	std::string error;
	const auto frame = ReadPng(png, error);
	ASSERT_TRUE(frame) << error;
	ASSERT_EQ(frame->width, 540);
	ASSERT_EQ(frame->height, 960);
	// The passed screen: a green veil and its heading in white.
	const Color veil = Region::OfScreen({0.0f, 0.5f}, {1.0f, 0.7f}).Mean(*frame);
	EXPECT_GT(veil.g, veil.r);
	EXPECT_GT(veil.g, veil.b);
	EXPECT_GT(Region::OfScreen({0.1f, 0.16f}, {0.9f, 0.24f}).Fraction(*frame, IsWhite), 0.03f);
	// Labelled numbers (this level, the next) and the level's recruits under them.
	EXPECT_GT(Region::OfScreen({0.15f, 0.265f}, {0.45f, 0.315f}).Fraction(*frame, IsWhite), 0.02f) << "\"Level\"";
	EXPECT_GT(Region::OfScreen({0.1f, 0.415f}, {0.9f, 0.465f}).Fraction(*frame, IsWhite), 0.02f) << "the recruits";
}

} // namespace
} // namespace lineup
