// The window game driven one frame per call, as a platform that owns the loop drives it.
#include "app/window/WindowGame.h"
#include "render/gl/LineupRun.h"

#include <sstream>

namespace lineup {
namespace {

using WindowGameFrames = LineupRun;

TEST_F(WindowGameFrames, ALoopOfItsOwnWinsTheFirstLevelWithTheScriptedTaps)
{
	std::ofstream(dir / "win.txt") << "1.2 down 270 700\n1.25 up 270 700\n"
									  "2.0 down 270 600\n2.1 up 270 600\n"
									  "3.5 down 270 600\n3.6 up 270 600\n"
									  "5.0 down 270 600\n5.1 up 270 600\n"
									  "6.5 down 270 600\n6.6 up 270 600\n";
	std::ostringstream out;
	std::ostringstream err;
	int status = -1;
	{
		const std::unique_ptr<WindowGame> game = WindowGame::Start(
			{"--input", (dir / "win.txt").string(), "--data-dir", (dir / "data").string()}, out, err, status);
		ASSERT_NE(game, nullptr) << err.str();
		EXPECT_EQ(game->TargetFrameRate(), 60);
		// The caller's clock, not the game's: 12 s of frames at 1/60 s, none of them waited for.
		for (int frame = 0; frame < 720; ++frame)
			ASSERT_TRUE(game->Frame(1.0f / 60.0f)) << "frame " << frame;
	}
	EXPECT_EQ(status, 0);
	EXPECT_NE(Prefs().find("\nCurrentLevelQRT=2\n"), std::string::npos) << Prefs() << err.str();
}

TEST(WindowGameStart, NothingToDriveAfterHelpOrABadArgument)
{
	std::ostringstream out;
	std::ostringstream err;
	int status = -1;
	EXPECT_EQ(WindowGame::Start({"--help"}, out, err, status), nullptr);
	EXPECT_EQ(status, 0);
	EXPECT_NE(out.str().find("Usage: lineup"), std::string::npos);
	EXPECT_EQ(WindowGame::Start({"--frames", "0"}, out, err, status), nullptr);
	EXPECT_EQ(status, 2);
	EXPECT_NE(err.str().find("try lineup --help"), std::string::npos) << err.str();
}

} // namespace
} // namespace lineup
