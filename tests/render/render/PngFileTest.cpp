/*
 * Takes images through real files in the temporary directory, writing with WritePng and reading
 * back with ReadPng. Colours must survive exactly while alpha comes back opaque, and failures must
 * return a false result with a message.
 */
#include "engine/render/PngFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace lineup {
namespace {

// The process id keeps test runs going on at the same time out of each other's files.
std::filesystem::path Scratch(const std::string& name)
{
	return std::filesystem::temp_directory_path() / ("lineup-png-" + std::to_string(::getpid()) + "-" + name);
}

TEST(PngFileTest, WritesWhatItReadsBackWithAlphaMadeOpaque)
{
	Image image(3, 2);
	// 24 bytes, the last 23 * 11 = 253, so the values stay distinct without wrapping.
	for (size_t i = 0; i < image.rgba.size(); ++i)
		image.rgba[i] = static_cast<uint8_t>(i * 11);
	const auto file = Scratch("round.png");
	std::string error;
	ASSERT_TRUE(WritePng(file, image, error)) << error;
	const auto back = ReadPng(file, error);
	std::filesystem::remove(file);
	ASSERT_TRUE(back) << error;
	ASSERT_EQ(back->width, 3);
	ASSERT_EQ(back->height, 2);
	for (size_t p = 0; p < 6; ++p)
	{
		for (int c = 0; c < 3; ++c)
			EXPECT_EQ(back->rgba[p * 4 + c], image.rgba[p * 4 + c]) << "pixel " << p;
		EXPECT_EQ(back->rgba[p * 4 + 3], 255);
	}
	// Pixel (2, 1) is number 1 * 3 + 2 = 5, whose red is byte 20.
	EXPECT_NEAR(back->At(2, 1).r, image.rgba[20] / 255.0f, 1e-6f);
}

TEST(PngFileTest, ReportsFilesItCannotUse)
{
	std::string error;
	// The directory is not created, so the file cannot be opened.
	EXPECT_FALSE(WritePng(Scratch("missing-dir") / "x.png", Image(2, 2), error));
	EXPECT_NE(error.find("x.png"), std::string::npos);
	EXPECT_FALSE(WritePng(Scratch("empty.png"), Image(), error));

	const auto text = Scratch("text.png");
	std::ofstream(text) << "not a picture";
	EXPECT_FALSE(ReadPng(text, error));
	EXPECT_NE(error.find("not a PNG"), std::string::npos);
	std::filesystem::remove(text);
	EXPECT_FALSE(ReadPng(Scratch("none.png"), error));
}

} // namespace
} // namespace lineup
