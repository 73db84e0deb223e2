// lineup-kit map and path run in-process: the printed field, the map file round trip, the path
// search's output, failed searches and bad map files.
#include "app/common/HeadlessRunner.h"
#include "app/common/KitCellMap.h"
#include "app/common/KitCommands.h"

#include "app/common/AppTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>

#include <sys/resource.h>

namespace lineup {
namespace {

// Runs the map and path subcommands through RunKit and checks the field they print, the file
// format they share and the way found through it. MapFile builds input for the path tests, while
// the map tests read the command's own output back with ReadCellMapFile. Results are compared as
// text or as parsed JSON. Bad map files and bad arguments end with different exit statuses, and a
// search that finds no way has its own.
constexpr float kDiagonalStep = 0.1f * 1.4142135f;

/// A map file of `w` × `h` empty cells, with `cubes` (x, y, colour) and `banned` colours.
std::string MapFile(int w, int h, const std::vector<std::array<int, 3>>& cubes = {}, const std::vector<int>& banned = {})
{
	// The outer index is the column and the inner one the row, so a cell is cells[x][y]. -1 stands
	// for empty. Cube positions are not checked here and must lie within the field.
	std::vector<std::vector<int>> cells(static_cast<size_t>(w), std::vector<int>(static_cast<size_t>(h), -1));
	for (const auto& c : cubes)
		cells[static_cast<size_t>(c[0])][static_cast<size_t>(c[1])] = c[2];
	return nlohmann::json{{"width", w}, {"height", h}, {"cells", cells}, {"banned", banned}}.dump();
}

TEST(KitMap, PrintsTheFieldRowsFromTheLastToTheFirst)
{
	// Colour 0 has chance 0 and there are no holes, so each of the 15 cells must be colour 1,
	// whatever the seed.
	const test::ToolRun r = test::RunTool(RunKit, {"map", "--width", "5", "--height", "3", "--chances", "0,1", "--hole", "0"});
	ASSERT_EQ(r.status, kExitOk) << r.err;
	EXPECT_EQ(r.out, "11111\n11111\n11111\n");

	// Holes everywhere: the first hole spreads over the whole field.
	const test::ToolRun empty = test::RunTool(RunKit, {"map", "--width=4", "--height=2", "--chances=3", "--hole=100"});
	EXPECT_EQ(empty.out, "....\n....\n");
}

TEST(KitMap, JsonOutputIsAMapFileWithTheWallColoursBanned)
{
	// Three chances make colours 0 to 2, each with its own cluster chance, and colour 2 is named
	// as the wall.
	const test::ToolRun r = test::RunTool(RunKit,
		{"map", "--width", "8", "--height", "12", "--seed", "5", "--chances", "5,2,1", "--same", "20,0,50", "--walls", "2", "--hole", "15", "--json"});
	ASSERT_EQ(r.status, kExitOk) << r.err;
	const nlohmann::json j = nlohmann::json::parse(r.out);
	std::string error;
	// Reading the output with the map file's own reader proves that it can be passed to the path
	// command unchanged.
	const std::optional<CellMapFile> f = ReadCellMapFile(j, error);
	ASSERT_TRUE(f.has_value()) << error;
	EXPECT_EQ(f->width, 8);
	EXPECT_EQ(f->height, 12);
	EXPECT_EQ(f->banned, std::vector<int>{2});
	int empty = 0;
	for (const auto& column : f->cells)
		for (int c : column)
		{
			// -1 is an empty cell and 2 is the last of the three colours.
			EXPECT_GE(c, -1);
			EXPECT_LE(c, 2);
			// The comparison counts as 1 when true, so this adds up the empty cells. The fixed
			// seed makes the count repeatable.
			empty += c == -1;
		}
	EXPECT_GT(empty, 0);

	// The text form shows the same field, and the same seed gives the same field.
	const test::ToolRun text = test::RunTool(RunKit,
		{"map", "--width", "8", "--height", "12", "--seed", "5", "--chances", "5,2,1", "--same", "20,0,50", "--walls", "2", "--hole", "15"});
	const std::vector<std::string> lines = text.Lines();
	// Must hold before the loop indexes the lines.
	ASSERT_EQ(lines.size(), 12u);
	for (int y = 0; y < 12; ++y)
		for (int x = 0; x < 8; ++x)
		{
			const int c = f->cells[static_cast<size_t>(x)][static_cast<size_t>(y)];
			EXPECT_EQ(lines[static_cast<size_t>(11 - y)][static_cast<size_t>(x)], c < 0 ? '.' : static_cast<char>('0' + c));
		}
}

TEST(KitMap, RefusesBadArgumentsAndFieldsTheMapRefuses)
{
	// 101 columns and 1001 rows are one past the largest sizes, 100 and 1000. In the last row an
	// option is given twice, which is refused too.
	const std::vector<std::vector<std::string>> cases = {
		{"map"},                                              // no chances
		{"map", "--chances", "1", "--width", "101"},          // beyond the grids
		{"map", "--chances", "1", "--height", "1001"},
		{"map", "--chances", "1,x"},
		{"map", "--chances", "1,1", "--same", "10"},          // colour 1 has no cluster chance
		{"map", "--chances", "1", "--walls", "3"},
		{"map", "--chances", "1", "--frobnicate"},
		{"map", "--chances", "1", "--json=yes"},
		{"map", "--chances", "1", "--seed", "-4"},
		{"map", "--chances", "1", "--chances", "2"},
	};
	for (const auto& args : cases)
	{
		const test::ToolRun r = test::RunTool(RunKit, args);
		EXPECT_EQ(r.status, kExitUsage) << testing::PrintToString(args);
		EXPECT_NE(r.err.find("lineup-kit map: "), std::string::npos) << r.err;
		EXPECT_TRUE(r.out.empty());
	}
	// The loop checks just the common prefix, so the message for the missing cluster chance is
	// looked at separately.
	const test::ToolRun cluster = test::RunTool(RunKit, {"map", "--chances", "1,1", "--same", "10"});
	EXPECT_NE(cluster.err.find("colour 1 can be drawn but has no cluster chance"), std::string::npos) << cluster.err;
}

TEST(KitPath, PrintsTheWayGoalFirstWithItsCost)
{
	test::TempFolder folder;
	const std::string file = folder.Write("open.json", MapFile(10, 12)).string();
	const test::ToolRun r = test::RunTool(RunKit, {"path", "--map", file, "--start", "4,0", "--endz", "5"});
	ASSERT_EQ(r.status, kExitOk) << r.err;
	const nlohmann::json j = nlohmann::json::parse(r.out);
	// The goal comes first and the start last. Read backwards, the way goes four cells straight up
	// column 4 and then diagonally to (5, 5).
	EXPECT_EQ(j["path"], nlohmann::json::parse("[[5, 5], [4, 4], [4, 3], [4, 2], [4, 1], [4, 0]]"));
	// Four straight steps of 0.1 and one diagonal of about 0.1414 give about 0.5414. The
	// comparison allows for rounding, as the command may add the steps in another order.
	EXPECT_FLOAT_EQ(j["cost"].get<float>(), 0.4f + kDiagonalStep);

	const test::ToolRun cost = test::RunTool(RunKit, {"path", "--map", file, "--start", "9,0", "--endz", "5", "--cost-only"});
	ASSERT_EQ(cost.status, kExitOk) << cost.err;
	// Five straight steps of 0.1 up the last column. The exact text shows that the path itself is
	// left out.
	EXPECT_EQ(cost.out, "{\"cost\":0.5}\n");

	// With --borders 2 the way may begin up to two columns from the start, so the leftmost choice
	// for column 4 is 4 - 2 = 2.
	const test::ToolRun wide = test::RunTool(RunKit, {"path", "--map", file, "--start", "4,0", "--endz", "5", "--borders", "2"});
	ASSERT_EQ(wide.status, kExitOk) << wide.err;
	EXPECT_EQ(nlohmann::json::parse(wide.out)["path"].back(), nlohmann::json::parse("[2, 0]")) << "ties go to the leftmost column";
}

/// The most memory the process has held so far, in bytes.
long PeakMemory()
{
	rusage usage{};
	getrusage(RUSAGE_SELF, &usage);
	// Linux gives ru_maxrss in kilobytes. It is a high-water mark that never falls, so a caller
	// has to compare two readings.
	return usage.ru_maxrss * 1024L;
}

TEST(KitPath, ObstaclesCostABreakAndWallsAreNeverCrossed)
{
	// Walls of a small colour and of the largest one a map file takes: no colour sizes a table.
	for (const int wall : {1, 300, 2147483647})
	{
		SCOPED_TRACE(wall);
		test::TempFolder folder;
		// Colour 0 obstacles ahead of the start, walls across row 3 but for column 0.
		std::vector<std::array<int, 3>> cubes = {{4, 1, 0}, {4, 2, 0}};
		// Fills row 3 from column 1 to 9, which leaves column 0 as the one gap.
		for (int x = 1; x < 10; ++x)
			cubes.push_back({x, 3, wall});
		// The banned list also holds colours that no cell has, one of them very large, and these
		// must be accepted as well.
		const std::string file = folder.Write("walls.json", MapFile(10, 8, cubes, {wall, 2000000000, 5})).string();
		const long before = PeakMemory();
		const test::ToolRun r = test::RunTool(RunKit, {"path", "--map", file, "--start", "4,0", "--endz", "7"});
		// The limit is 64 MiB. A table with one byte per colour up to 2147483647 would take about
		// 2 GiB and fail here.
		EXPECT_LT(PeakMemory() - before, 64L << 20);
		ASSERT_EQ(r.status, kExitOk) << r.err;
		const nlohmann::json j = nlohmann::json::parse(r.out);
		// A cell is [x, y], so this looks for a step in row 3 outside the gap.
		for (const auto& cell : j["path"])
			EXPECT_FALSE(cell[1] == 3 && cell[0] != 0) << "through a wall at " << cell.dump();
		EXPECT_EQ(j["path"].back(), nlohmann::json::parse("[4, 0]"));
	}
}

TEST(KitPath, ASearchWithoutAWayPrintsAnError)
{
	test::TempFolder folder;
	std::vector<std::array<int, 3>> wall;
	// The wall covers all six columns of row 4, which lies between the start in row 0 and the goal
	// in row 8.
	for (int x = 0; x < 6; ++x)
		wall.push_back({x, 4, 7});
	const std::string file = folder.Write("closed.json", MapFile(6, 10, wall, {7})).string();
	for (const std::vector<std::string>& args : {std::vector<std::string>{"path", "--map", file, "--start", "2,0", "--endz", "8"},
			 std::vector<std::string>{"path", "--map", file, "--start", "2,0", "--endz", "8", "--cost-only"}})
	{
		const test::ToolRun r = test::RunTool(RunKit, args);
		// A failed search is a result and not a usage error: its status is 1 and the message is
		// JSON on the normal output, with or without --cost-only.
		EXPECT_EQ(r.status, 1);
		const nlohmann::json j = nlohmann::json::parse(r.out);
		ASSERT_TRUE(j.contains("error")) << r.out;
		EXPECT_FALSE(j.contains("cost"));
	}
	// Beyond the field: FindPath cannot reach the row, FindThePath aims at the last one.
	const std::string open = folder.Write("open.json", MapFile(6, 10)).string();
	// The field has rows 0 to 9 and the goal row is 30. With --cost-only this is an error, while
	// the full path below ends in row 9 instead.
	const test::ToolRun beyond = test::RunTool(RunKit, {"path", "--map", open, "--start", "2,0", "--endz", "30", "--cost-only"});
	EXPECT_EQ(beyond.status, 1);
	EXPECT_NE(beyond.out.find("the last row is 9"), std::string::npos) << beyond.out;
	const test::ToolRun aimed = test::RunTool(RunKit, {"path", "--map", open, "--start", "2,0", "--endz", "30"});
	ASSERT_EQ(aimed.status, kExitOk);
	// The goal is the first entry of the path, so its second number is the row that was reached.
	EXPECT_EQ(nlohmann::json::parse(aimed.out)["path"][0][1], 9);
}

TEST(KitPath, BadMapFilesAndArgumentsNameTheProblem)
{
	test::TempFolder folder;
	// Each needle must name the place as well as the problem. In the sixth file, for example, -2
	// sits in column 1, row 1, so the message says cells[1][1].
	const struct
	{
		std::string text;
		const char* needle;
	} files[] = {
		{"{\"width\": 2", "not valid JSON"},
		{R"({"width": 0, "height": 3, "cells": []})", "width: expected an integer from 1 to 100"},
		{R"({"width": 1, "height": 1001, "cells": [[]]})", "height: expected an integer from 1 to 1000"},
		{R"({"width": 2, "height": 2, "cells": [[-1, -1]]})", "cells: expected an array of 2 columns"},
		{R"({"width": 2, "height": 2, "cells": [[-1, -1], [0]]})", "cells[1]: expected an array of 2 rows"},
		{R"({"width": 2, "height": 2, "cells": [[-1, -1], [0, -2]]})", "cells[1][1]: expected an integer colour"},
		{R"({"width": 1, "height": 1, "cells": [[0]], "banned": [-1]})", "banned[0]"},
		{R"({"width": 1, "height": 1, "cells": [[0]], "walls": []})", "unknown key \"walls\""},
	};
	int i = 0;
	for (const auto& f : files)
	{
		// The counter gives each case a file of its own, bad0.json, bad1.json and so on.
		const std::string file = folder.Write("bad" + std::to_string(i++) + ".json", f.text).string();
		const test::ToolRun r = test::RunTool(RunKit, {"path", "--map", file, "--start", "0,0", "--endz", "1"});
		EXPECT_EQ(r.status, kExitContentErrors) << f.text;
		EXPECT_NE(r.err.find(f.needle), std::string::npos) << r.err;
	}
	// A file that cannot be read has the status of bad content, not that of a bad argument.
	const test::ToolRun missing = test::RunTool(RunKit, {"path", "--map", (folder / "none.json").string(), "--start", "0,0", "--endz", "1"});
	EXPECT_EQ(missing.status, kExitContentErrors);

	const std::string ok = folder.Write("ok.json", MapFile(3, 3)).string();
	// The map is valid here, so the arguments are at fault. Its columns are 0 to 2, which puts a
	// start of 3,0 just outside.
	for (const std::vector<std::string>& args : {std::vector<std::string>{"path", "--map", ok, "--start", "3,0", "--endz", "1"},
			 std::vector<std::string>{"path", "--map", ok, "--start", "1", "--endz", "1"},
			 std::vector<std::string>{"path", "--map", ok, "--endz", "1"},
			 std::vector<std::string>{"path", "--map", ok, "--start", "0,0", "--endz", "1", "--borders", "-1"}})
	{
		const test::ToolRun r = test::RunTool(RunKit, args);
		EXPECT_EQ(r.status, kExitUsage) << testing::PrintToString(args);
		EXPECT_NE(r.err.find("lineup-kit path: "), std::string::npos) << r.err;
	}
}

} // namespace
} // namespace lineup
