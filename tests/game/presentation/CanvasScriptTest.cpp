// Screen states: pulses on the shared and own timers, latches, and the start screen.
#include "engine/anim/Animator.h"
#include "game/presentation/CanvasScript.h"
#include "game/support/GameFixture.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

constexpr float kStep = 0.02f; // one frame of this length runs exactly one physics step

// Spawns a Canvas with the "ui" controller and reads the script's effect through the Animator's
// parameters.
class CanvasScriptTest : public testing::Test
{
protected:
	CanvasScriptTest()
	{
		const Template* t = game.LoadText("test/canvas", R"({"root": {"name": "Canvas", "tag": "Canvas",
			"components": [{"type": "Animator", "controller": "ui"}, {"type": "CanvasScript"}]}})");
		// A failed load leaves the pointers null here, and the assertions in SetUp then stop the
		// test before its body runs.
		if (t != nullptr)
		{
			GameObject& o = game.Spawn(*t);
			canvas = o.GetComponent<CanvasScript>();
			anim = o.GetComponent<Animator>();
		}
	}
	void SetUp() override
	{
		ASSERT_NE(canvas, nullptr);
		ASSERT_NE(anim, nullptr);
	}
	void Steps(int n)
	{
		for (int i = 0; i < n; ++i)
			game.Frame(kStep);
	}
	bool Up(const char* parameter) const { return anim->GetBool(parameter); }

	GameFixture game;
	CanvasScript* canvas = nullptr;
	Animator* anim = nullptr;
};

// Ties one operation to the parameter it must raise; the name only labels the failure output.
struct PulseCase
{
	const char* name;
	void (CanvasScript::*operation)();
	const char* parameter;
};

// These operations all produce a pulse that ends by itself. The latches, which stay up until an
// opposite call, are tested separately.
const PulseCase kPulses[] = {
	{"SetStart", &CanvasScript::SetStart, "isStart"},
	{"Victory", &CanvasScript::Victory, "isPassed"},
	{"Defeat", &CanvasScript::Defeat, "isFail"},
	{"GoPlay", &CanvasScript::GoPlay, "isButtonPlay"},
	{"SetLevel", &CanvasScript::SetLevel, "isLevelUp"},
	{"SetNoob", &CanvasScript::SetNoob, "isUiNoob"},
	{"SetPro", &CanvasScript::SetPro, "isUiPro"},
	{"SetHacker", &CanvasScript::SetHacker, "isUiHacker"},
	{"SetGod", &CanvasScript::SetGod, "isUiGod"},
	{"SetDiamond", &CanvasScript::SetDiamond, "isUiDiamond"},
	{"SetHuman", &CanvasScript::SetHuman, "isHumanAdd"},
	{"SetPoint", &CanvasScript::SetPoint, "isPointAdd"},
	{"IBD", &CanvasScript::IBD, "isBuildDestroyed"},
};

TEST_F(CanvasScriptTest, EveryPulseFallsInTheFirstStepWhereItsTimeIsUsedUp)
{
	Steps(1); // the start screen's latch goes up before the first frame
	for (const PulseCase& c : kPulses)
	{
		SCOPED_TRACE(c.name);
		// Called through a reference: through the member pointer GCC 12's UBSan reports a false misalignment.
		CanvasScript& screens = *canvas;
		(screens.*c.operation)();
		EXPECT_TRUE(Up(c.parameter));
		// Each case takes eight steps, 0.16 s, so its pulse is over before the next begins and no
		// case can hold up another's parameter.
		Steps(7); // 0.14 s: 0.01 s left
		EXPECT_TRUE(Up(c.parameter));
		Steps(1);
		EXPECT_FALSE(Up(c.parameter));
	}
}

TEST_F(CanvasScriptTest, StartScreenIsUpBeforeTheFirstFrameUntilTheFirstSharedRunOut)
{
	Steps(1);
	EXPECT_TRUE(Up("isStart"));
	// Two seconds, many times the length of a pulse, to show that the start screen does not end by
	// itself.
	Steps(100);
	EXPECT_TRUE(Up("isStart")) << "no timer runs for the start latch";
	canvas->GoPlay();
	// The run-out of the play pulse lowers the start latch as well, since both belong to the
	// shared group.
	Steps(8);
	EXPECT_FALSE(Up("isStart"));
	EXPECT_FALSE(Up("isButtonPlay"));
}

TEST_F(CanvasScriptTest, SharedTimerLowersAllOfItsGroupTogether)
{
	Steps(1);
	canvas->Victory();
	canvas->GoPlay();
	Steps(7);
	EXPECT_TRUE(Up("isPassed"));
	EXPECT_TRUE(Up("isButtonPlay"));
	Steps(1);
	EXPECT_FALSE(Up("isPassed"));
	EXPECT_FALSE(Up("isButtonPlay"));
}

TEST_F(CanvasScriptTest, ALaterSharedPulseKeepsAnEarlierOneUp)
{
	Steps(1);
	canvas->SetLevel();
	Steps(5); // 0.1 s
	canvas->SetHuman();
	// SetLevel is 0.24 s old here, past its own 0.15 s, but SetHuman restarted the shared timer
	// only 0.14 s ago. The next step ends both.
	Steps(7);
	EXPECT_TRUE(Up("isLevelUp"));
	Steps(1);
	EXPECT_FALSE(Up("isLevelUp"));
	EXPECT_FALSE(Up("isHumanAdd"));
}

// The point pulse has its own timer. Started 0.1 s after SetLevel, it must not hold the level
// pulse past 0.16 s, and it must itself stay up until 0.16 s after its own start.
TEST_F(CanvasScriptTest, PointPulseNeitherRestartsNorEndsTheSharedOne)
{
	Steps(1);
	canvas->SetLevel();
	Steps(5);
	canvas->SetPoint();
	Steps(3); // 0.16 s after SetLevel
	EXPECT_FALSE(Up("isLevelUp"));
	EXPECT_TRUE(Up("isPointAdd"));
	Steps(4); // 0.14 s after SetPoint
	EXPECT_TRUE(Up("isPointAdd"));
	Steps(1);
	EXPECT_FALSE(Up("isPointAdd"));
}

TEST_F(CanvasScriptTest, LatchesHoldThroughPulsesUntilTheirOppositeOperation)
{
	Steps(1);
	canvas->ShowSuperTimer();
	canvas->SetTutorial();
	// The repeated call shows that the latch does not count calls: a single SetNoTutorial below
	// still lowers it.
	canvas->SetTutorial();
	canvas->SetTutorialClick();
	canvas->Victory();
	canvas->SetPoint();
	canvas->IBD();
	// 0.4 s, long enough for both the shared and the separate timers to run out while the latches
	// must stay up.
	Steps(20);
	EXPECT_TRUE(Up("isSuperCubesTimer"));
	EXPECT_TRUE(Up("isTutorial"));
	EXPECT_TRUE(Up("isTutorialClick"));
	canvas->HideSuperTimer();
	canvas->SetNoTutorial();
	canvas->SetNoTutorialClick();
	// Checked without a frame in between, because the opposite operations take effect at once.
	EXPECT_FALSE(Up("isSuperCubesTimer"));
	EXPECT_FALSE(Up("isTutorial"));
	EXPECT_FALSE(Up("isTutorialClick"));
}

TEST_F(CanvasScriptTest, ScreensFollowThePulses)
{
	Steps(1);
	EXPECT_EQ(anim->CurrentState(), "Start");
	canvas->GoPlay();
	Steps(1);
	EXPECT_EQ(anim->CurrentState(), "Play");
	canvas->Victory();
	canvas->GoPlay();
	// Long enough for both pulses to fall. The win raises the play parameter together with the
	// passed one, and the screen must still be Passed afterwards, so that only a new GoPlay leaves
	// it.
	Steps(10);
	EXPECT_EQ(anim->CurrentState(), "Passed") << "the play pulse of the win must not leave the passed screen";
	canvas->GoPlay();
	Steps(1);
	EXPECT_EQ(anim->CurrentState(), "Play");
	canvas->Defeat();
	Steps(10);
	EXPECT_EQ(anim->CurrentState(), "Failed");
	canvas->GoPlay();
	Steps(1);
	EXPECT_EQ(anim->CurrentState(), "Play");
}

// Covers a canvas object that has no Animator, built in code without any content. The half second
// of simulation takes the timers of Victory and SetPoint past their run-out, so lowering the
// parameters is tried without an Animator as well as raising them.
TEST(CanvasScriptWithoutAnimator, OperationsDoNothing)
{
	GameFixture game(ProjectSettings::Defaults(), "/nonexistent-content");
	GameObject& o = game.scene().CreateObject("Canvas");
	CanvasScript& canvas = o.AddComponent<CanvasScript>();
	game.Frame();
	canvas.Victory();
	canvas.SetPoint();
	canvas.ShowSuperTimer();
	game.Simulate(0.5f);
	EXPECT_EQ(canvas.Anim(), nullptr);
}

} // namespace
} // namespace lineup
