// lineup-kit levels: its arguments, the table it prints and its exit status when a level of the
// campaign cannot be won.
#include "app/common/AppTestSupport.h"
#include "app/common/HeadlessRunner.h"
#include "app/common/KitCommands.h"
#include "scenarios/support/LevelRun.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

// Each bad command line runs through the tool in-process and must give the usage status plus a
// fragment of the expected message. Only fragments are compared, so the wording around them may
// change.
TEST(KitLevels, RefusesBadArguments)
{
	struct Bad
	{
		std::vector<std::string> args;
		const char* says;
	};
	for (const Bad& b : {Bad{{"levels", "--seeds", "0"}, "--seeds: expected a whole number >= 1"}, Bad{{"levels", "--seconds", "-3"}, "--seconds"},
			 Bad{{"levels", "--level"}, "--level needs a value"}, Bad{{"levels", "--content", "/no/such/folder"}, "no content folder"},
			 Bad{{"levels", "--level", "999"}, "the campaign has"}, Bad{{"levels", "extra"}, "unexpected argument 'extra'"}})
	{
		const test::ToolRun run = test::RunTool(RunKit, b.args);
		// The last argument labels the failing case, since the loop has no case names.
		EXPECT_EQ(run.status, kExitUsage) << b.args.back();
		EXPECT_NE(run.err.find(b.says), std::string::npos) << run.err;
	}
}

TEST(KitLevels, TablesEachLevelAndFailsWhenOneCannotBeWon)
{
	// The first level of the game, then one whose finish lies beyond a gap no jump clears.
	test::TempFolder folder;
	// Along z the near slab covers -4 to 6 and the far one 40 to 50, which leaves a gap of 34
	// units.
	const std::string cliff = R"({"title": "Cliff", "description": "No way over.", "root": {"name": "Cliff", "children": [
		{"template": "templates/ground", "position": [0, -0.5, 1], "scale": [10, 1, 10]},
		{"template": "templates/player"},
		{"template": "templates/ground", "position": [0, -0.5, 45], "scale": [10, 1, 10]},
		{"template": "templates/finish", "position": [0, 0, 45]}]}})";
	// The order of this campaign list fixes the table's rows: level01 is level 1 and the cliff is
	// level 2.
	const std::filesystem::path content = scenario::ContentWith(folder, {{"levels/cliff", cliff}}, {"levels/level01", "levels/cliff"});
	const test::ToolRun run = test::RunTool(RunKit, {"levels", "--content", content.string(), "--seeds", "2", "--seconds", "20"});
	EXPECT_EQ(run.status, kExitContentErrors) << run.out << run.err;
	const std::vector<std::string> lines = run.Lines();
	// A header, one row per level and the summary make four lines. This must be an ASSERT, because
	// the checks below index into the lines.
	ASSERT_EQ(lines.size(), 4u) << run.out;
	EXPECT_EQ(lines[0].rfind("level", 0), 0u) << lines[0];
	for (const char* column : {"template", "mode", "won", "launches", "finish", "recruits", "reason"})
		EXPECT_NE(lines[0].find(column), std::string::npos) << column;
	EXPECT_NE(lines[1].find("levels/level01"), std::string::npos);
	EXPECT_NE(lines[1].find("single"), std::string::npos);
	EXPECT_NE(lines[1].find("2/2"), std::string::npos) << lines[1];
	EXPECT_NE(lines[2].find("levels/cliff"), std::string::npos);
	EXPECT_NE(lines[2].find("0/2"), std::string::npos) << lines[2];
	// Seeds count from 1. The reason must be a fall, not a timeout, so the 20 seconds have to be
	// enough for the hero to reach the edge.
	EXPECT_NE(lines[2].find("seed 1: fall; seed 2: fall"), std::string::npos) << lines[2];
	// Two levels with two seeds each make 4 plays. The last 2 is the number of the level that was
	// lost, not a count.
	EXPECT_EQ(lines[3], "4 plays, 2 won; not won every time: 2");

	// The cliff is still in this campaign, but only levels that are played affect the status. A
	// summary without losses has no "not won" tail.
	const test::ToolRun one = test::RunTool(RunKit, {"levels", "--content", content.string(), "--level", "1", "--seeds", "1"});
	EXPECT_EQ(one.status, kExitOk) << one.out;
	EXPECT_EQ(one.Lines().back(), "1 play, 1 won");
}

TEST(KitLevels, PlaysAnInputScriptInsteadOfTheBot)
{
	test::TempFolder folder;
	// level01 straight ahead: three people and the finish on one line, one release each.
	const std::string script = folder.Write("run.txt", "1.3 go\n2.0 down 540 1440\n2.05 up 540 1440\n3.2 down 540 1440\n3.25 up 540 1440\n"
														 "4.4 down 540 1440\n4.45 up 540 1440\n5.6 down 540 1440\n5.65 up 540 1440\n")
								   .string();
	// A script gives one play without --seeds being passed, so the table is a header, one row with
	// 1/1 and the summary. Each press and release is at the same point, so no launch is turned by
	// a drag.
	const test::ToolRun run = test::RunTool(RunKit, {"levels", "--level", "1", "--input", script});
	EXPECT_EQ(run.status, kExitOk) << run.out << run.err;
	ASSERT_EQ(run.Lines().size(), 3u) << run.out;
	EXPECT_NE(run.Lines()[1].find("1/1"), std::string::npos) << run.Lines()[1];

	// This script starts the level but never presses, so the hero is not launched. The play runs
	// out its 6 seconds, and a timeout counts as a loss.
	const std::string nothing = folder.Write("idle.txt", "1.3 go\n").string();
	const test::ToolRun idle = test::RunTool(RunKit, {"levels", "--level", "1", "--input", nothing, "--seconds", "6"});
	EXPECT_EQ(idle.status, kExitContentErrors);
	EXPECT_NE(idle.out.find("timeout"), std::string::npos) << idle.out;
}

} // namespace
} // namespace lineup
