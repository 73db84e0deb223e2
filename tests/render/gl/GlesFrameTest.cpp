// lineup --gles: the same level drawn through an OpenGL ES 3.0 context and through desktop OpenGL 3.3
// gives the same picture, within a small tolerance (the shaders are one source for both).
#include "engine/render/PngFile.h"
#include "render/gl/LineupRun.h"

#include <cstdlib>
#include <set>

namespace lineup {
namespace {

TEST_F(LineupRun, TheSameLevelDrawnThroughOpenGlEsAndDesktopOpenGlLooksTheSame)
{
	// Level 1 two seconds into its kept script: the hero, people, ground, sky and the HUD are all drawn.
	const std::string input = std::string(LINEUP_SOURCE_DIR) + "/tests/scenarios/inputs/level01.txt";
	Image frames[2];
	const char* contexts[] = {"", "--gles"};
	for (int i = 0; i < 2; ++i)
	{
		const std::filesystem::path png = dir / (std::string("frame") + std::to_string(i) + ".png");
		std::filesystem::remove_all(dir / "data");
		ASSERT_EQ(Run(std::string(contexts[i]) + " --screenshot '" + png.string() + "' --frames 150 --size 270x480 --input '" + input +
					  "' --data-dir '" + (dir / "data").string() + "'"),
			0)
			<< contexts[i] << ": " << errors;
		std::string error;
		auto image = ReadPng(png, error);
		ASSERT_TRUE(image) << error;
		frames[i] = std::move(*image);
	}
	ASSERT_EQ(frames[0].width, frames[1].width);
	ASSERT_EQ(frames[0].height, frames[1].height);

	// A real picture, not a cleared screen.
	std::set<uint32_t> colours;
	for (size_t p = 0; p + 3 < frames[0].rgba.size(); p += 4)
		colours.insert(frames[0].rgba[p] | frames[0].rgba[p + 1] << 8 | frames[0].rgba[p + 2] << 16);
	EXPECT_GT(colours.size(), 100u);

	long total = 0;
	size_t far = 0;
	for (size_t p = 0; p < frames[0].rgba.size(); ++p)
	{
		const int d = std::abs(frames[0].rgba[p] - frames[1].rgba[p]);
		total += d;
		far += d > 24 ? 1 : 0;
	}
	const double mean = static_cast<double>(total) / static_cast<double>(frames[0].rgba.size());
	EXPECT_LT(mean, 1.0) << "mean difference per channel, of 255";
	EXPECT_LT(static_cast<double>(far) / static_cast<double>(frames[0].rgba.size()), 0.005) << "channels off by more than 24";
}

} // namespace
} // namespace lineup
