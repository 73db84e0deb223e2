// Frames of the shipped game: the main scene and its first level, drawn by the real renderer.
#include "render/gl/GlFrame.h"

#include "engine/anim/Animator.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/SkinnedMeshRenderer.h"
#include "game/support/GameFixture.h"

namespace lineup {
namespace {

class GameFrameTest : public testing::Test
{
protected:
	void SetUp() override
	{
		gl = GlFrame::Get();
		if (gl == nullptr)
			GTEST_SKIP() << "see the failure above";
		game.SpawnMain();
	}
	std::string UiState()
	{
		const GameObject* canvas = game.Find(tags::Canvas());
		const Animator* ui = canvas == nullptr ? nullptr : canvas->GetComponent<Animator>();
		return ui == nullptr ? "" : ui->CurrentState();
	}
	/// The rectangle of a screen widget with this anchor and size.
	static Region TextArea(Vec2 anchor, Vec2 size) { return Region::OfScreen(anchor - size * 0.5f, anchor + size * 0.5f); }

	GlFrame* gl = nullptr;
	GameFixture game;
};

TEST_F(GameFrameTest, TheStartScreenShowsItsTitleOverTheLevelAndTheHeroInItsColour)
{
	game.Simulate(1.0f);
	ASSERT_EQ(UiState(), "Start");
	GameObject* hero = game.Find(tags::Ball());
	ASSERT_NE(hero, nullptr);
	MeshRenderer* body = hero->GetComponentInChildren<MeshRenderer>();
	ASSERT_NE(body, nullptr);
	body->SetColor(Color(0.95f, 0.1f, 0.85f, 1.0f));

	const Image frame = gl->Draw(*game.world);
	// A figure's torso sits a little above the middle of the capsule it stands in.
	const Transform& t = body->gameObject().transform();
	const bool figure = dynamic_cast<SkinnedMeshRenderer*>(body) != nullptr;
	const auto at = gl->list.camera.Project(figure ? t.TransformPoint({0, 0.15f, 0}) : t.Position());
	ASSERT_TRUE(at);
	const Color c = Region::Around(at->pixels).Mean(frame);
	EXPECT_GT(c.r, c.g + 0.25f) << "hero pixel " << c.r << " " << c.g << " " << c.b;
	EXPECT_GT(c.b, c.g + 0.25f);

	// The title's area carries white glyphs; the band between title and hint carries none.
	EXPECT_GT(TextArea({0.5f, 0.3f}, {0.8f, 0.1f}).Fraction(frame, IsWhite), 0.05f);
	EXPECT_GT(TextArea({0.5f, 0.75f}, {0.8f, 0.06f}).Fraction(frame, IsWhite), 0.03f);
	EXPECT_EQ(Region::OfScreen({0.0f, 0.4f}, {1.0f, 0.5f}).Fraction(frame, IsWhite), 0.0f);
}

} // namespace
} // namespace lineup
