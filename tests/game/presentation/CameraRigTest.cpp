// Camera rig: shot pulses, the menu/play pair, the UI-driven cues and the fixed world rotation.
#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "game/presentation/CameraAnimScript.h"
#include "game/presentation/CanvasScript.h"
#include "game/presentation/NoRotationScript.h"
#include "game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace lineup {
namespace {

constexpr float kStep = 0.02f; // one frame of this length runs exactly one physics step

// Spawns one rig with an Animator and the script under test, and counts in "raised" how often each
// parameter goes up.
class CameraAnimScriptTest : public testing::Test
{
protected:
	CameraAnimScriptTest()
	{
		const Template* t = game.LoadText("test/rig", R"({"root": {"name": "CameraRig", "tag": "CameraRig",
			"components": [{"type": "Animator", "controller": "camera_rig"}, {"type": "CameraAnimScript"}]}})");
		// A fatal assertion cannot be used in a constructor, so a failed load just leaves both
		// pointers null and SetUp reports it.
		if (t != nullptr)
		{
			GameObject& o = game.Spawn(*t);
			rig = o.GetComponent<CameraAnimScript>();
			anim = o.GetComponent<Animator>();
			// Counts changes to true and ignores the fall back to false, so one complete pulse
			// adds one. Each parameter reported here must be a boolean, or get<bool>() throws.
			anim->onParameterChanged = [this](const std::string& p, const nlohmann::json& v) {
				if (v.get<bool>())
					++raised[p];
			};
		}
	}
	void SetUp() override
	{
		ASSERT_NE(rig, nullptr);
		// Runs one frame before each test body, so the tests begin with a rig that has already
		// been through its first frame.
		game.Frame(kStep);
	}
	void Steps(int n)
	{
		for (int i = 0; i < n; ++i)
			game.Frame(kStep);
	}
	bool Up(const char* p) const { return anim->GetBool(p); }

	GameFixture game;
	CameraAnimScript* rig = nullptr;
	Animator* anim = nullptr;
	std::map<std::string, int> raised;
};

TEST_F(CameraAnimScriptTest, PlayBeforeAnyMenuChangesNothing)
{
	rig->SetPlay();
	EXPECT_FALSE(Up("isCameraPlay"));
	// Has to be checked before the map is indexed, because operator[] inserts a zero entry for a
	// missing name and the map would no longer be empty.
	EXPECT_TRUE(raised.empty());
	rig->SetMenu();
	Steps(5);
	rig->SetPlay(); // armed now; fires
	rig->SetPlay(); // disarmed: must not restart the timer
	EXPECT_EQ(raised["isCameraPlay"], 1);
	// Seven steps are 0.14 s and the pulse is still up; the eighth makes 0.16 s and it is down.
	Steps(7);
	EXPECT_TRUE(Up("isCameraPlay"));
	Steps(1);
	EXPECT_FALSE(Up("isCameraPlay"));
	EXPECT_FALSE(Up("isCameraMenu"));
	EXPECT_FALSE(rig->IsBadCamera());
}

// Each round calls SetPlay twice, four calls in all, yet only two raises are expected: a menu
// allows one play shot and the first call uses it up. The ten steps, 0.2 s, let both pulses fall,
// so that the next round's raise counts as a change again.
TEST_F(CameraAnimScriptTest, MenuArmsOnePlayShotPerMenu)
{
	for (int round = 0; round < 2; ++round)
	{
		rig->SetMenu();
		EXPECT_TRUE(rig->IsBadCamera());
		rig->SetPlay();
		rig->SetPlay();
		Steps(10);
	}
	EXPECT_EQ(raised["isCameraPlay"], 2);
	EXPECT_EQ(raised["isCameraMenu"], 2);
}

TEST_F(CameraAnimScriptTest, ALaterShotKeepsAnEarlierOneUpUntilItsOwnRunOut)
{
	rig->SetMenu();
	Steps(5); // 0.1 s
	rig->SetFinish();
	// The menu shot is now 0.24 s old, longer than a pulse lasts alone, but the finish shot is
	// only 0.14 s old and keeps both up. One more step lowers them together.
	Steps(7);
	EXPECT_TRUE(Up("isCameraMenu"));
	EXPECT_TRUE(Up("isCameraFinish"));
	Steps(1);
	EXPECT_FALSE(Up("isCameraMenu"));
	EXPECT_FALSE(Up("isCameraFinish"));
	rig->SetRestart();
	EXPECT_TRUE(Up("isCameraRestart"));
	Steps(8);
	EXPECT_FALSE(Up("isCameraRestart"));
}

// The UI screens drive the shots: start -> menu, first play -> play, passed -> finish, retry -> restart.
TEST(CameraCueTest, ScreensCueTheShots)
{
	GameFixture game;
	const Template* t = game.LoadText("test/ui_and_rig", R"({"root": {"name": "Root", "children": [
		{"name": "CameraRig", "tag": "CameraRig", "components": [{"type": "Animator", "controller": "camera_rig"}, {"type": "CameraAnimScript"}]},
		{"name": "Canvas", "tag": "Canvas", "components": [{"type": "Animator", "controller": "ui"}, {"type": "CanvasScript"}, {"type": "CameraCueScript"}]}]}})");
	ASSERT_NE(t, nullptr);
	GameObject& root = game.Spawn(*t);
	Animator* rigAnim = root.FindByPath("CameraRig")->GetComponent<Animator>();
	CanvasScript* canvas = root.FindByPath("Canvas")->GetComponent<CanvasScript>();
	std::vector<std::string> shots;
	// Attached after the spawn but before the first frame, so the menu shot cued in that frame is
	// recorded too.
	rigAnim->onParameterChanged = [&](const std::string& p, const nlohmann::json& v) {
		if (v.get<bool>())
			shots.push_back(p);
	};
	game.Frame(kStep);
	EXPECT_EQ(shots, std::vector<std::string>{"isCameraMenu"});
	game.Simulate(0.5f);
	canvas->GoPlay();
	game.Simulate(0.5f);
	// Victory and GoPlay come together, as at a win, and must give only the finish shot. The next
	// GoPlay, half a second later, is the one that leaves the passed screen and cues the restart.
	canvas->Victory();
	canvas->GoPlay();
	game.Simulate(0.5f);
	canvas->GoPlay();
	game.Simulate(0.5f);
	canvas->Defeat();
	game.Simulate(0.5f);
	canvas->GoPlay();
	game.Simulate(0.5f);
	// The whole list is compared, so extra shots fail as well: Defeat adds none, and the play shot
	// appears once although GoPlay is called four times.
	EXPECT_EQ(shots, (std::vector<std::string>{"isCameraMenu", "isCameraPlay", "isCameraFinish", "isCameraRestart", "isCameraRestart"}));
}

// The follower body repeats, one step late, the height change the followed object made.
TEST(CameraObjectScriptTest, FollowerBodyTakesTheFollowedHeightChangeOneStepLate)
{
	GameFixture game;
	const Template* t = game.LoadText("test/follower", R"({"root": {"name": "Root", "children": [
		{"name": "Human", "position": [0, 2, 0]},
		{"name": "Follower", "position": [0, 5, -6], "components": [
			{"type": "Rigidbody", "useGravity": false},
			{"type": "CameraObjectScript", "mainHuman": "Human"}]}]}})");
	ASSERT_NE(t, nullptr);
	GameObject& root = game.Spawn(*t);
	GameObject* human = root.FindByPath("Human");
	Rigidbody* body = root.FindByPath("Follower")->GetComponent<Rigidbody>();
	ASSERT_NE(body, nullptr);
	// A sideways start velocity makes the zero checks below meaningful: a body that started at
	// rest would pass them even if the script never wrote to it.
	body->SetVelocity(Vec3(3.0f, 0.0f, -2.0f));

	// Standing still: exactly zero in every component, the sideways start velocity included.
	for (int i = 0; i < 5; ++i)
	{
		game.Frame(kStep);
		EXPECT_EQ(body->Velocity(), Vec3(0.0f)) << "step " << i;
	}
	// A jump of 0.5 in one step: 0.5 / 0.02 = 25 units per second, for the next step only.
	human->transform().SetPosition(Vec3(0.0f, 2.5f, 0.0f));
	game.Frame(kStep);
	EXPECT_NEAR(body->Velocity().y, 25.0f, 1e-3f);
	EXPECT_EQ(body->Velocity().x, 0.0f);
	EXPECT_EQ(body->Velocity().z, 0.0f);
	game.Frame(kStep);
	// The followed object stayed at 2.5 during the last step, so the change is zero and the speed
	// must drop back at once.
	EXPECT_EQ(body->Velocity(), Vec3(0.0f));
	// A drop during a step shows as a downward speed in the step after it.
	human->transform().SetPosition(Vec3(0.0f, 2.3f, 0.0f));
	game.Frame(kStep);
	// The height goes from 2.5 to 2.3, and -0.2 / 0.02 gives -10.
	EXPECT_NEAR(body->Velocity().y, -10.0f, 1e-3f);
}

TEST(NoRotationScriptTest, KeepsItsCreationWorldRotationUnderATurningParent)
{
	GameFixture game(ProjectSettings::Defaults(), "/nonexistent-content");
	GameObject& parent = game.scene().CreateObject("Parent");
	GameObject& child = game.scene().CreateObject("Child", &parent);
	child.transform().SetLocalPosition(Vec3(0.0f, 0.0f, 2.0f));
	child.transform().SetLocalEulerAngles(Vec3(10.0f, 30.0f, 0.0f));
	// Read before the component is added, so it is the rotation the script meets when it is
	// created.
	const Quat created = child.transform().Rotation();
	child.AddComponent<NoRotationScript>();
	for (int i = 1; i <= 10; ++i)
	{
		// Turns the parent by another 17 degrees each frame, up to 170, so a child that simply
		// inherited the rotation would soon fail the check.
		parent.transform().SetLocalEulerAngles(Vec3(0.0f, 17.0f * static_cast<float>(i), 0.0f));
		game.Frame();
		const Quat now = child.transform().Rotation();
		// The absolute value is needed because a quaternion and its negative describe the same
		// rotation; a result of 1 means the two rotations are equal.
		EXPECT_NEAR(std::abs(glm::dot(now, created)), 1.0f, 1e-5f) << "frame " << i;
	}
	// Position still follows the parent.
	const Vec3 expected = parent.transform().TransformPoint(Vec3(0.0f, 0.0f, 2.0f));
	// The child sits 2 units from the parent's origin, so turning the parent has to move it; only
	// its rotation is held.
	EXPECT_NEAR(glm::length(child.transform().Position() - expected), 0.0f, 1e-4f);
}

} // namespace
} // namespace lineup
