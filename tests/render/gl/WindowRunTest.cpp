// The lineup executable's own behaviour: screenshots, no display, bad arguments.
#include "engine/render/PngFile.h"
#include "render/gl/LineupRun.h"

namespace lineup {
namespace {

// Starts the executable through Run, which waits for it to exit, then judges it by exit status,
// the error text it left or the PNG it wrote.
TEST_F(LineupRun, AScreenshotHasTheSizeAskedFor)
{
	const std::filesystem::path png = dir / "start.png";
	ASSERT_EQ(Run("--screenshot '" + png.string() + "' --frames 30 --size 360x640 --data-dir '" + (dir / "data").string() + "'"), 0) << errors;
	std::string error;
	const auto frame = ReadPng(png, error);
	ASSERT_TRUE(frame) << error;
	EXPECT_EQ(frame->width, 360);
	EXPECT_EQ(frame->height, 640);
}

TEST_F(LineupRun, WithoutADisplayItSaysSoAndNamesTheHeadlessRunner)
{
	// The -u options take both display variables from the child alone; 3 sets this case apart from
	// a usage error's 2.
	EXPECT_EQ(Run("", "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen"), 3);
	EXPECT_NE(errors.find("no display found"), std::string::npos) << errors;
	EXPECT_NE(errors.find("lineup-headless"), std::string::npos) << errors;
}

TEST_F(LineupRun, ABadArgumentIsAUsageError)
{
	// A frame count without a screenshot to take is refused.
	EXPECT_EQ(Run("--frames 10"), 2);
	EXPECT_NE(errors.find("--screenshot"), std::string::npos) << errors;
}

} // namespace
} // namespace lineup
