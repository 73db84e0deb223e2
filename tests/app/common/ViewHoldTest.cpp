// The hero's camera viewpoint looks toward the finish whatever the hero's own heading: through every
// frame of a sideways aim it does not move, and after a turned run it settles behind the hero facing
// the finish from where the hero stopped; the main camera copies it in every frame.
#include "app/common/BotLevel.h"
#include "game/common/Heading.h"
#include "game/presentation/ViewHoldScript.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

using test::BotLevel;

TEST(ViewHold, TheCameraStaysThroughASidewaysAimAndSettlesFacingTheFinishAfterTheRun)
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
	const auto poseFor = [&](float heading, Vec3& position, Quat& rotation) {
		const Quat turn = EulerToQuat(Vec3(0.0f, heading, 0.0f));
		position = hero->transform().Position() + turn * hold->offset;
		rotation = EulerToQuat(hold->angles + Vec3(0.0f, heading, 0.0f));
	};
	const auto expectCameraAt = [&](float heading, const char* when, int frame) {
		Vec3 position;
		Quat rotation;
		poseFor(heading, position, rotation);
		EXPECT_LT(glm::length(camera->transform().Position() - position), 1e-3f) << when << ", frame " << frame;
		EXPECT_GT(std::abs(glm::dot(camera->transform().Rotation(), rotation)), 0.99999f) << when << ", frame " << frame;
	};

	// Down, twenty frames of drag to the right (toward the person, far off the camera's way), up,
	// the run and a second and a half of standing.
	float x = 540.0f;
	for (int f = 0; f < 200; ++f)
	{
		w.input().BeginFrame();
		if (f == 0)
			w.input().PointerDown({x, 1440.0f});
		else if (f <= 20)
			w.input().PointerMove({x += 7.5f, 1440.0f});
		else if (f == 21)
			w.input().PointerUp({x, 1440.0f});
		w.Frame(1.0f / 60.0f);
		if (f <= 20)
			expectCameraAt(0.0f, "while aiming", f);
		else
			expectCameraAt(hold->Heading(), "running", f);
	}
	EXPECT_EQ(hero->currentPower, 2) << "the turned run did not reach the person";
	EXPECT_GT(std::abs(ShortestAngle(0.0f, hero->BaseAngle())), 45.0f) << "the hero never turned away from the camera's way";
	// From the person at (6, 2) the finish at (0, 22) lies at a heading of about -16.7 degrees.
	const Vec3 at = hero->transform().Position();
	const float toFinish = HeadingOfOffset(0.0f - at.x, 22.0f - at.z, 0.0f);
	EXPECT_LT(toFinish, -10.0f);
	EXPECT_NEAR(ShortestAngle(hold->Heading(), toFinish), 0.0f, 0.5f);
	expectCameraAt(hold->Heading(), "standing", 200);
}

} // namespace
} // namespace lineup
