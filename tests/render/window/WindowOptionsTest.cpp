/*
 * Feeds argument lists to ParseWindowArgs and checks both outcomes: filled-in options, or an empty
 * result with a message naming the argument at fault.
 */
#include "app/window/WindowOptions.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

TEST(WindowOptionsTest, ReadsEveryOption)
{
	std::string error;
	// Mixes the two accepted spellings, a value as the next argument and a value after an equals
	// sign.
	const auto o = ParseWindowArgs({"--screenshot", "out.png", "--frames=90", "--input", "in.txt", "--data-dir", "d", "--seed", "7",
									   "--size", "720x1280", "--content=c", "--gles"},
		error);
	ASSERT_TRUE(o) << error;
	EXPECT_EQ(o->screenshot, "out.png");
	EXPECT_EQ(o->frames, 90);
	EXPECT_EQ(o->inputFile, "in.txt");
	EXPECT_EQ(o->dataDir, "d");
	EXPECT_EQ(o->contentDir, "c");
	EXPECT_EQ(o->seed, 7u);
	EXPECT_EQ(o->width, 720);
	EXPECT_EQ(o->height, 1280);
	EXPECT_TRUE(o->gles);

	// No arguments at all is valid and gives the defaults.
	const auto plain = ParseWindowArgs({}, error);
	ASSERT_TRUE(plain);
	EXPECT_TRUE(plain->screenshot.empty());
	EXPECT_EQ(plain->width, 540);
	EXPECT_EQ(plain->height, 960);
	EXPECT_FALSE(plain->gles);
}

TEST(WindowOptionsTest, RefusesBadArgumentsNamingThem)
{
	// The second text must appear in the message. Screenshot and frames need each other, so giving
	// one names the other; 8x8 is well formed yet refused; help and gles take no value.
	const std::pair<std::vector<std::string>, const char*> cases[] = {
		{{"--screenshot", "a.png"}, "--frames"},
		{{"--frames", "10"}, "--screenshot"},
		{{"--screenshot", "a.png", "--frames", "0"}, "--frames"},
		{{"--screenshot", "a.png", "--frames", "ten"}, "--frames"},
		{{"--size", "540"}, "--size"},
		{{"--size", "8x8"}, "--size"},
		{{"--size", "540x960x2"}, "--size"},
		{{"--seed", "-1"}, "--seed"},
		{{"--input"}, "--input"},
		{{"--fullscreen"}, "--fullscreen"},
		{{"level1"}, "level1"},
		{{"--help=yes"}, "--help"},
		{{"--gles=1"}, "--gles"},
	};
	for (const auto& [args, named] : cases)
	{
		// Fresh for each case, so an earlier message cannot satisfy the check.
		std::string error;
		EXPECT_FALSE(ParseWindowArgs(args, error)) << args[0];
		EXPECT_NE(error.find(named), std::string::npos) << error;
	}
}

} // namespace
} // namespace lineup
