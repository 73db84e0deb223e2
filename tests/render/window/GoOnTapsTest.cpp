#include "app/window/GoOnTaps.h"

#include "engine/anim/Animator.h"
#include "engine/content/LoadErrors.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

InputEvent Pointer(InputEvent::Kind kind)
{
	InputEvent e;
	e.kind = kind;
	e.position = {270, 600};
	return e;
}

/// A UI root whose screen is chosen by the int parameter "screen": 0 Start, 1 Play, 2 Failed.
class GoOnTapsTest : public testing::Test
{
protected:
	GoOnTapsTest() : world(ProjectSettings::Defaults())
	{
		GameObject& canvas = world.scene().CreateObject("Canvas");
		canvas.SetTag(Tag("Canvas"));
		LoadErrors errors;
		auto controller = AnimatorController::Parse(nlohmann::json::parse(R"({
			"parameters": {"screen": "int"},
			"states": ["Start", "Play", "Failed"],
			"transitions": [
				{"from": "Any", "to": "Start", "when": [["screen", "==", 0]]},
				{"from": "Any", "to": "Play", "when": [["screen", "==", 1]]},
				{"from": "Any", "to": "Failed", "when": [["screen", "==", 2]]}
			]})"),
			errors);
		EXPECT_NE(controller, nullptr) << errors.ToString();
		ui = &canvas.AddComponent<Animator>();
		ui->SetController(controller);
	}
	void Show(int screen)
	{
		ui->SetInteger("screen", screen);
		world.Frame(1.0f / 60.0f);
	}
	/// One frame's event, as the window feeds it: input first, then the tap rule.
	bool Event(InputEvent::Kind kind)
	{
		world.input().BeginFrame();
		return taps.Observe(Pointer(kind), world) && world.input().GoThisFrame();
	}

	World world;
	Animator* ui = nullptr;
	GoOnTaps taps;
};

TEST_F(GoOnTapsTest, ATapOnAWaitingScreenIsTheGoOnAction)
{
	Show(0);
	EXPECT_FALSE(Event(InputEvent::Kind::Down));
	EXPECT_FALSE(Event(InputEvent::Kind::Move));
	EXPECT_TRUE(Event(InputEvent::Kind::Up));
	Show(2);
	EXPECT_FALSE(Event(InputEvent::Kind::Down));
	EXPECT_TRUE(Event(InputEvent::Kind::Up));
}

TEST_F(GoOnTapsTest, AimingDuringPlayIsNeverAGoOnAction)
{
	Show(1);
	EXPECT_FALSE(Event(InputEvent::Kind::Down));
	EXPECT_FALSE(Event(InputEvent::Kind::Up));
	// A drag begun in play and released once the failed screen shows is no tap.
	EXPECT_FALSE(Event(InputEvent::Kind::Down));
	Show(2);
	EXPECT_FALSE(Event(InputEvent::Kind::Up));
	// Nor is a press on the start screen released after play began.
	Show(0);
	EXPECT_FALSE(Event(InputEvent::Kind::Down));
	Show(1);
	EXPECT_FALSE(Event(InputEvent::Kind::Up));
}

TEST_F(GoOnTapsTest, WithoutAUiRootNothingIsATap)
{
	Show(0);
	ui->gameObject().SetActive(false);
	EXPECT_FALSE(taps.OnGoOnScreen(world));
	EXPECT_FALSE(Event(InputEvent::Kind::Down));
	EXPECT_FALSE(Event(InputEvent::Kind::Up));
}

} // namespace
} // namespace lineup
