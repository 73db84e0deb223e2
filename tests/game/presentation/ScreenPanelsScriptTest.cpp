// Screen panels follow the UI state; a bad panel list is a content error.
#include "engine/media/Panel.h"
#include "game/presentation/CanvasScript.h"
#include "game/support/GameFixture.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

// Spawns a canvas whose panels are tied to UI states, moves the state through CanvasScript and
// checks after a frame which panels show. The second test loads a faulty list and checks the
// errors instead.
TEST(ScreenPanelsScriptTest, ShowsExactlyThePanelsOfTheCurrentState)
{
	GameFixture game;
	// The two lists pair up by index: Start with Start, Hud with Play, Hud with Passed, Passed
	// with Passed. A panel listed twice shows in either state.
	const Template* t = game.LoadText("test/screens", R"({"root": {"name": "Canvas", "tag": "Canvas",
		"components": [{"type": "Animator", "controller": "ui"}, {"type": "CanvasScript"},
			{"type": "ScreenPanelsScript", "panels": ["Start", "Hud", "Hud", "Passed"], "states": ["Start", "Play", "Passed", "Passed"]}],
		"children": [
			{"name": "Start", "components": [{"type": "Panel"}]},
			{"name": "Hud", "components": [{"type": "Panel"}]},
			{"name": "Passed", "components": [{"type": "Panel"}]}]}})");
	ASSERT_NE(t, nullptr);
	GameObject& canvas = game.Spawn(*t);
	auto shown = [&](const char* name) { return canvas.FindByPath(name)->GetComponent<Panel>()->IsShown(); };
	CanvasScript* screens = canvas.GetComponent<CanvasScript>();

	game.Frame();
	EXPECT_TRUE(shown("Start"));
	EXPECT_FALSE(shown("Hud"));
	EXPECT_FALSE(shown("Passed"));
	screens->GoPlay();
	game.Frame();
	EXPECT_FALSE(shown("Start"));
	EXPECT_TRUE(shown("Hud"));
	EXPECT_FALSE(shown("Passed"));
	screens->Victory();
	game.Frame();
	EXPECT_TRUE(shown("Hud")) << "listed for Passed too";
	EXPECT_TRUE(shown("Passed"));
}

TEST(ScreenPanelsScriptTest, ListsOfDifferentLengthsOrObjectsWithoutAPanelAreRefused)
{
	GameFixture game;
	LoadErrors errors;
	errors.library = game.library.get();
	// Loaded through the library directly, because the fixture's LoadText would turn the expected
	// failure into a test failure. Two panels against one state gives the first error, B without a
	// Panel the second; one load must report both.
	EXPECT_EQ(game.library->LoadFromText("test/bad_screens", R"({"root": {"name": "Canvas",
		"components": [{"type": "ScreenPanelsScript", "panels": ["A", "B"], "states": ["Start"]}],
		"children": [{"name": "A", "components": [{"type": "Panel"}]}, {"name": "B"}]}})", errors), nullptr);
	const std::string text = errors.ToString();
	EXPECT_NE(text.find("ScreenPanelsScript.states"), std::string::npos) << text;
	EXPECT_NE(text.find("ScreenPanelsScript.panels[1]"), std::string::npos) << text;
}

} // namespace
} // namespace lineup
