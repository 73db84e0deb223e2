// The hero's camera viewpoint keeps its offset and its way of looking whatever the hero's heading:
// in every frame of a sideways drag, of the turned run and at the stop, the main camera (which
// copies the viewpoint) sits at the hero plus the offset and faces the same way.
#include "app/common/BotLevel.h"
#include "game/common/Heading.h"
#include "game/presentation/ViewHoldScript.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

using test::BotLevel;

TEST(ViewHold, TheCameraKeepsFacingUpTheRoadInEveryFrameOfATurnedAimAndRun)
{
	BotLevel level(R"({"title": "Test", "description": "A level of a camera test.", "root": {"name": "Test", "children": [
		{"template": "templates/player", "name": "Player"},
		{"template": "templates/ground", "position": [0, -0.5, 10], "scale": [30, 1, 30]},
		{"template": "templates/person", "name": "Right", "position": [6, 0, 2]},
		{"template": "templates/finish", "position": [0, 0, 22]}]}})");
	level.Start();
	World& w = *level.world;
	for (int i = 0; i < 600 && !(level.Hero() != nullptr && level.Hero()->isStarted); ++i)
	{
		w.input().BeginFrame();
		w.input().Go();
		w.Frame(1.0f / 60.0f);
	}
	MainScript* hero = level.Hero();
	ASSERT_TRUE(hero != nullptr && hero->isStarted);
	const ViewHoldScript* hold = level.Find("Player/CameraMarker")->GetComponent<ViewHoldScript>();
	ASSERT_NE(hold, nullptr);
	const GameObject* camera = w.scene().FindWithTag(tags::MainCamera());
	ASSERT_NE(camera, nullptr);
	const Quat facing = EulerToQuat(hold->angles);

	// Down, twenty frames of drag to the right (toward the person, far off the camera's way), up, run.
	float x = 540.0f;
	for (int f = 0; f < 90; ++f)
	{
		w.input().BeginFrame();
		if (f == 0)
			w.input().PointerDown({x, 1440.0f});
		else if (f <= 20)
			w.input().PointerMove({x += 7.5f, 1440.0f});
		else if (f == 21)
			w.input().PointerUp({x, 1440.0f});
		w.Frame(1.0f / 60.0f);
		const Vec3 expected = hero->transform().Position() + hold->offset;
		ASSERT_LT(glm::length(camera->transform().Position() - expected), 1e-3f) << "frame " << f;
		ASSERT_GT(std::abs(glm::dot(camera->transform().Rotation(), facing)), 0.99999f) << "frame " << f;
	}
	EXPECT_GT(std::abs(ShortestAngle(0.0f, hero->BaseAngle())), 45.0f) << "the hero never turned away from the camera's way";
	EXPECT_EQ(hero->currentPower, 2) << "the turned run did not reach the person";
}

} // namespace
} // namespace lineup
