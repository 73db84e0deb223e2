// lineup-kit soak in-process: the shipped campaign played twice over in one world, and bad arguments.
#include "app/common/HeadlessRunner.h"
#include "app/common/KitCommands.h"

#include "app/common/AppTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace lineup {
namespace {

TEST(KitSoak, TheCampaignIsPlayedTwiceOverInOneWorld)
{
	// The memory limit is the long run's business (scripts/soak); here a sanitizer's quarantine may
	// grow the resident set, so only the play is checked.
	const test::ToolRun r = test::RunTool(RunKit, {"soak", "--passes", "2", "--seed", "5", "--limit", "1000"});
	ASSERT_EQ(r.status, kExitOk) << r.out << r.err;
	const std::vector<std::string> lines = r.Lines();
	ASSERT_EQ(lines.size(), 4u) << r.out;
	int wonPerPass[3] = {0, 0, 0};
	for (int pass = 1; pass <= 2; ++pass)
	{
		std::istringstream row(lines[static_cast<size_t>(pass)]);
		int number = 0, seed = 0, won = 0, lost = -1;
		row >> number >> seed >> won >> lost;
		EXPECT_EQ(number, pass);
		EXPECT_EQ(seed, 4 + pass);
		EXPECT_GT(won, 0) << lines[static_cast<size_t>(pass)];
		EXPECT_GE(lost, 0);
		wonPerPass[pass] = won;
	}
	EXPECT_EQ(wonPerPass[1], wonPerPass[2]) << "each pass wins every level of the campaign once";
	EXPECT_TRUE(lines[3].starts_with("resident memory after pass 1: ")) << lines[3];
}

TEST(KitSoak, BadArgumentsNameTheArgument)
{
	const struct
	{
		std::vector<std::string> args;
		const char* named;
	} cases[] = {
		{{"soak", "--passes", "0"}, "--passes: expected a whole number >= 1, got '0'"},
		{{"soak", "--seed", "-3"}, "--seed: expected a whole number"},
		{{"soak", "--limit", "nan"}, "--limit: expected a percentage"},
		{{"soak", "--passes"}, "--passes needs a value"},
		{{"soak", "--fast"}, "unexpected argument '--fast'"},
		{{"soak", "--content", "/nonexistent-lineup-content"}, "no content folder"},
	};
	for (const auto& c : cases)
	{
		const test::ToolRun r = test::RunTool(RunKit, c.args);
		EXPECT_EQ(r.status, kExitUsage) << c.named;
		EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
	}
}

} // namespace
} // namespace lineup
