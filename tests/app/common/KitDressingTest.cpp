// lineup-kit coins and bricks in-process: the coin pass on route files, bad routes and settings,
// the brick draw's grid, its seeds, and bad arguments.
#include "app/common/HeadlessRunner.h"
#include "app/common/KitCommands.h"
#include "app/common/KitDressing.h"

#include "app/common/AppTestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lineup {
namespace {

// Runs the coins and bricks subcommands and compares what they print with worked-out positions or
// with the functions behind them. Coins writes a route file, adds any extra arguments and calls
// the command, and the brick tests pass their arguments directly. RunCoinPass and DrawBrickRows
// are also called without the command line, to show that both ways agree for the same seed.
// Repeatable draws matter throughout, so the tests with random output fix the seed.
test::ToolRun Coins(const test::TempFolder& folder, const std::string& route, std::vector<std::string> extra = {})
{
	std::vector<std::string> args{"coins", "--route", folder.Write("route.json", route).string()};
	args.insert(args.end(), extra.begin(), extra.end());
	return test::RunTool(RunKit, args);
}

TEST(KitCoins, PrintsTheAcceptedPositionsInCreationOrder)
{
	test::TempFolder folder;
	// Spacing 2 along a rise: the bottom filter keeps the rows within 5 of the first point, which the
	// route rises after.
	const test::ToolRun r = Coins(folder, R"({"vertices": [[0, 0, 0], [0, 0, 20]], "navPoints": [[0, 0, 0], [0, 1, 10], [0, 0, 20]],
		"settings": {"coinDistance": 2, "coinDistanceMax": 2, "coinSinusAmplitude": 0, "coinLines": 3, "coinLineDistance": 1.5,
			"coinsOnlyAtBottoms": true}})");
	// Equal minimum and maximum distances and a zero sinus amplitude take the chance out of this
	// route, so exact positions can be expected.
	ASSERT_EQ(r.status, kExitOk) << r.err;
	ASSERT_EQ(r.Lines().size(), 1u) << r.out;
	const nlohmann::json j = nlohmann::json::parse(r.out);
	// Rows lie at z = 0, 2 and 4, and the next one at 6 is beyond the 5 units the filter keeps.
	// Three rows of three lines make 9 coins.
	ASSERT_EQ(j["coins"].size(), 9u) << r.out;
	for (size_t i = 0; i < 9; ++i)
	{
		const nlohmann::json& c = j["coins"][i];
		EXPECT_NEAR(c[0].get<double>(), -1.5 + 1.5 * static_cast<double>(i % 3), 1e-5) << i;
		EXPECT_EQ(c[1].get<double>(), 0.0);
		EXPECT_EQ(c[2].get<double>(), 2.0 * static_cast<double>(i / 3)) << i;
	}
}

TEST(KitCoins, TheSeedDrivesTheDrawsAndTheSameSeedRepeats)
{
	test::TempFolder folder;
	// Distance and x both have a minimum below their maximum, which leaves something to draw. With
	// equal bounds, seeds 7 and 8 could give the same coins.
	const std::string route = R"({"vertices": [[0, 0, 0], [0, 0, 40]], "navPoints": [],
		"settings": {"coinDistance": 1, "coinDistanceMax": 4, "coinX": -1, "coinXMax": 1}})";
	const test::ToolRun a = Coins(folder, route, {"--seed", "7"});
	const test::ToolRun b = Coins(folder, route, {"--seed=7"});
	const test::ToolRun c = Coins(folder, route, {"--seed", "8"});
	ASSERT_EQ(a.status, kExitOk) << a.err;
	EXPECT_EQ(a.out, b.out);
	EXPECT_NE(a.out, c.out);

	std::string error;
	const std::optional<CoinRoute> parsed = ReadCoinRoute(nlohmann::json::parse(route), error);
	ASSERT_TRUE(parsed) << error;
	// Uses the same seed as the first run. Just the number of coins is compared, so the rounding
	// of printed positions does not matter.
	const std::optional<std::vector<Vec3>> direct = RunCoinPass(*parsed, 7, error);
	ASSERT_TRUE(direct) << error;
	EXPECT_EQ(nlohmann::json::parse(a.out)["coins"].size(), direct->size()) << "the command runs the same pass";
}

TEST(KitCoins, DefaultSettingsLayNothing)
{
	test::TempFolder folder;
	// The route is valid but has no settings, so the result is an empty list and success, not an
	// error.
	const test::ToolRun r = Coins(folder, R"({"vertices": [[0, 0, 0], [0, 0, 9]], "navPoints": []})");
	EXPECT_EQ(r.status, kExitOk) << r.err;
	EXPECT_EQ(r.out, "{\"coins\":[]}\n");
}

TEST(KitCoins, ABadRouteFileNamesWhatIsWrong)
{
	// The message must lead to the fault: an index for a bad vertex, or the settings prefix for a
	// bad field. Misspelt names such as coinLine are refused, not ignored.
	const struct
	{
		const char* route;
		const char* message;
	} cases[] = {
		{"[1, 2]", "expected an object"},
		{R"({"vertices": [[0, 0, 0]]})", "navPoints: missing"},
		{R"({"vertices": [[0, 0, 0], [1, 2]], "navPoints": []})", "vertices[1]: expected [x, y, z] numbers"},
		{R"({"vertices": [], "navPoints": [], "roads": 1})", "roads: unknown key"},
		{R"({"vertices": [], "navPoints": [], "settings": {"coinDistance": 1, "coinDistanceMax": 1}})", "vertices: empty"},
		{R"({"vertices": [[0, 0, 0]], "navPoints": [], "settings": {"coinDistance": 2, "coinDistanceMax": -1}})", "settings.coinDistanceMax: "},
		{R"({"vertices": [[0, 0, 0]], "navPoints": [], "settings": {"coinLine": 2}})", "settings.coinLine: unknown field"},
		{R"({"vertices": [[0, 0, 0]], "navPoints": [], "settings": {"currentAngle": 90}})", "settings.currentAngle: "},
		{R"({"vertices": [[0, 0, 0]], "navPoints": [], "settings": {"coinLines": "two"}})", "settings.coinLines: "},
		{"{\"vertices\": ", "not valid JSON"},
	};
	test::TempFolder folder;
	for (const auto& c : cases)
	{
		// Coins writes route.json anew for each case, so no case sees the text of the one before.
		const test::ToolRun r = Coins(folder, c.route);
		EXPECT_EQ(r.status, kExitContentErrors) << c.route;
		EXPECT_NE(r.err.find(c.message), std::string::npos) << c.route << "\n" << r.err;
		EXPECT_TRUE(r.out.empty());
	}
	// Called without the Coins helper, which would create a route file.
	const test::ToolRun missing = test::RunTool(RunKit, {"coins", "--route", (folder / "nothing.json").string()});
	EXPECT_EQ(missing.status, kExitContentErrors);
	EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
}

TEST(KitCoins, BadArgumentsPrintTheUsage)
{
	// The cases are no route, a route option without its value, a negative seed and an unknown
	// option.
	for (const std::vector<std::string>& args : {std::vector<std::string>{"coins"}, std::vector<std::string>{"coins", "--route"},
			 std::vector<std::string>{"coins", "--route", "a", "--seed", "-1"}, std::vector<std::string>{"coins", "--lines", "3"}})
	{
		const test::ToolRun r = test::RunTool(RunKit, args);
		EXPECT_EQ(r.status, kExitUsage) << testing::PrintToString(args);
		EXPECT_NE(r.err.find("Usage: lineup-kit coins"), std::string::npos) << r.err;
	}
	// Asking for help is a success, although no route is given.
	EXPECT_EQ(test::RunTool(RunKit, {"coins", "--help"}).status, kExitOk);
}

TEST(KitBricks, PrintsOneCharacterPerCellByBand)
{
	// Holes take 20 of 100 and the two kinds 30 each, which leaves 20 for cells that get neither.
	// So all four characters can occur, and 240 cells give each of them plenty of chances.
	const test::ToolRun r = test::RunTool(RunKit, {"bricks", "--rows", "6", "--columns", "40", "--hole", "20", "--chances", "30,30", "--seed", "5"});
	ASSERT_EQ(r.status, kExitOk) << r.err;
	const std::vector<std::string> lines = r.Lines();
	ASSERT_EQ(lines.size(), 6u);
	std::string all;
	for (const std::string& line : lines)
	{
		EXPECT_EQ(line.size(), 40u);
		all += line;
	}
	for (char c : std::string("o01."))
		EXPECT_NE(all.find(c), std::string::npos) << "no '" << c << "' in " << r.out;
	// The loop above proves that each character occurs, and this proves that no other does.
	EXPECT_EQ(all.find_first_not_of("o01."), std::string::npos) << r.out;
	EXPECT_EQ(lines, DrawBrickRows(6, 40, 20.0f, {30.0f, 30.0f}, 5)) << "the command runs the same draw";
	// A different seed must change the field, or the match above would say nothing about the seed
	// being used.
	EXPECT_NE(lines, DrawBrickRows(6, 40, 20.0f, {30.0f, 30.0f}, 6));
}

TEST(KitBricks, EdgeBands)
{
	EXPECT_EQ(DrawBrickRows(2, 3, 100.0f, {}, 1), (std::vector<std::string>{"ooo", "ooo"})) << "every draw is within 100";
	EXPECT_EQ(DrawBrickRows(1, 4, 0.0f, {}, 1), (std::vector<std::string>{"...."})) << "no kinds: nothing above the holes";
	// The first two kinds have no width, so each draw falls to the third, which prints as its
	// index 2.
	EXPECT_EQ(DrawBrickRows(1, 4, 0.0f, {0.0f, 0.0f, 100.0f}, 1), (std::vector<std::string>{"2222"}));
	// No rows or a negative number of columns give an empty list, not a failure.
	EXPECT_TRUE(DrawBrickRows(0, 5, 1.0f, {}, 1).empty());
	EXPECT_TRUE(DrawBrickRows(3, -1, 1.0f, {}, 1).empty());
	// An empty --chances is a valid list of no kinds, unlike leaving the option out. With no
	// columns nothing is printed, not even blank lines for the two rows.
	const test::ToolRun none = test::RunTool(RunKit, {"bricks", "--rows", "2", "--columns", "0", "--hole", "1", "--chances", ""});
	EXPECT_EQ(none.status, kExitOk) << none.err;
	EXPECT_EQ(none.out, "");
}

TEST(KitBricks, BadArgumentsPrintTheUsage)
{
	// Among the cases are a missing --chances, an empty entry between two commas and a repeated
	// option. Eleven kinds are too many to print as one digit each, since 0 to 9 covers ten, and
	// 2000 by 2000 asks for four million cells.
	const std::vector<std::vector<std::string>> bad{
		{"bricks", "--rows", "2", "--columns", "2", "--hole", "1"},
		{"bricks", "--rows", "two", "--columns", "2", "--hole", "1", "--chances", "1"},
		{"bricks", "--rows", "2", "--columns", "2", "--hole", "nan", "--chances", "1"},
		{"bricks", "--rows", "2", "--columns", "2", "--hole", "1", "--chances", "1,,2"},
		{"bricks", "--rows", "2", "--columns", "2", "--hole", "1", "--chances", "-1"},
		{"bricks", "--rows", "2", "--columns", "2", "--hole", "1", "--chances", "1,1,1,1,1,1,1,1,1,1,1"},
		{"bricks", "--rows", "2000", "--columns", "2000", "--hole", "1", "--chances", "1"},
		{"bricks", "--rows", "2", "--rows", "2", "--columns", "2", "--hole", "1", "--chances", "1"},
	};
	for (const std::vector<std::string>& args : bad)
	{
		const test::ToolRun r = test::RunTool(RunKit, args);
		EXPECT_EQ(r.status, kExitUsage) << testing::PrintToString(args);
		// The usage shown must be that of bricks and not the general one, so the error has to come
		// from the subcommand.
		EXPECT_NE(r.err.find("Usage: lineup-kit bricks"), std::string::npos) << r.err;
	}
}

} // namespace
} // namespace lineup
