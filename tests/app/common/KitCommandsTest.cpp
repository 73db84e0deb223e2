// lineup-kit run in-process: subcommand dispatch and the content check.
#include "app/common/HeadlessRunner.h"
#include "app/common/KitCommands.h"

#include "app/common/AppTestSupport.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

// Checks how the kit command picks a subcommand and what its content check reports. The tests call
// RunKit with argument lists, mostly against tiny content in a temporary folder that is broken on
// purpose between calls. Content problems are listed on the normal output above a summary line,
// while wrong usage goes to the error output. The last test checks the project's own content, so a
// broken template there fails here.
TEST(KitCommands, HelpUnknownAndMissingSubcommands)
{
	const test::ToolRun help = test::RunTool(RunKit, {"help"});
	EXPECT_EQ(help.status, kExitOk);
	EXPECT_NE(help.out.find("check [DIR]"), std::string::npos) << help.out;

	// The cases are no subcommand, an unknown one, two folders where one is allowed, and an option
	// that check does not have.
	for (const std::vector<std::string>& args : {std::vector<std::string>{}, std::vector<std::string>{"frobnicate"},
			 std::vector<std::string>{"check", "a", "b"}, std::vector<std::string>{"check", "--strict"}})
	{
		const test::ToolRun r = test::RunTool(RunKit, args);
		EXPECT_EQ(r.status, kExitUsage) << testing::PrintToString(args);
		EXPECT_NE(r.err.find("Usage: lineup-kit"), std::string::npos) << r.err;
	}
}

TEST(KitCommands, CheckCountsTemplatesAndListsEveryError)
{
	test::TempFolder folder;
	test::WriteTinyContent(folder);
	folder.Write("content/templates/box.json", R"({"root": {"name": "Box", "components": [{"type": "BoxCollider"}]}})");
	const test::ToolRun good = test::RunTool(RunKit, {"check", (folder / "content").string()});
	EXPECT_EQ(good.status, kExitOk) << good.out;
	// The whole output is compared, so a clean check prints nothing but the summary.
	EXPECT_EQ(good.out, "2 templates, 0 errors\n");

	// The error is put in a child object so that the message has to give the path Box/Lid and not
	// just the file.
	folder.Write("content/templates/box.json",
		R"({"root": {"name": "Box", "children": [{"name": "Lid", "components": [{"type": "BoxCollider", "size": "big"}]}]}})");
	folder.Write("content/levels/broken.json", R"({"root": {"name": "L", "components": [{"type": "NoSuchComponent"}]}})");
	const test::ToolRun bad = test::RunTool(RunKit, {"check", (folder / "content").string()});
	EXPECT_EQ(bad.status, kExitContentErrors);
	const std::vector<std::string> lines = bad.Lines();
	// Two errors and the summary make three lines. The new file under levels raises the count from
	// 2 to 3, so files outside the templates folder are counted too.
	ASSERT_EQ(lines.size(), 3u) << bad.out;
	EXPECT_EQ(lines.back(), "3 templates, 2 errors");
	// One error per line: file, object path, field, message.
	bool sawField = false;
	// Leaves out the last line, the summary. Writing i + 1 < size() avoids size() - 1, which would
	// wrap on an empty list. The order of the errors is not assumed.
	for (size_t i = 0; i + 1 < lines.size(); ++i)
		sawField = sawField || (lines[i].find("box.json: Box/Lid: BoxCollider.size: ") != std::string::npos);
	EXPECT_TRUE(sawField) << bad.out;

	// A single number stands where gravity needs three. The two broken files are still there and
	// would fail the check by themselves, so the file name in the output is what counts.
	folder.Write("content/project.json", "{\"gravity\": 3}");
	const test::ToolRun project = test::RunTool(RunKit, {"check", (folder / "content").string()});
	EXPECT_EQ(project.status, kExitContentErrors);
	EXPECT_NE(project.out.find("project.json"), std::string::npos) << project.out;
}

TEST(KitCommands, CheckRefusesPhysicsSettingsOutsideTheirWorkingRanges)
{
	// Each would hang the loop, stop physics or overflow the solver if it were played.
	struct Case
	{
		const char* setting;
		const char* field;
	};
	// Some values test the conversion and not just the range: 4294967297 is 2^32 + 1 and would
	// become 1 if cut to 32 bits, and 18446744073709551615 would become -1 as a signed 64-bit
	// number. In the seventh case the two settings clash, as maxStepTime is shorter than
	// fixedStep.
	const Case cases[] = {
		{R"("fixedStep": 1e-8)", "fixedStep"},
		{R"("fixedStep": 1e300)", "fixedStep"},
		{R"("fixedStep": 0)", "fixedStep"},
		{R"("fixedStep": 0.5)", "fixedStep"},
		{R"("maxStepTime": 1e300)", "maxStepTime"},
		{R"("maxStepTime": -1)", "maxStepTime"},
		{R"("fixedStep": 0.05, "maxStepTime": 0.02)", "maxStepTime"},
		{R"("gravity": [0, -1e300, 0])", "gravity"},
		{R"("gravity": [0, -5000, 0])", "gravity"},
		{R"("solverIterations": 0)", "solverIterations"},
		{R"("solverIterations": 1000000)", "solverIterations"},
		{R"("solverIterations": 4294967297)", "solverIterations"},
		{R"("solverIterations": 18446744073709551615)", "solverIterations"},
		{R"("solverIterations": 2.5)", "solverIterations"},
	};
	test::TempFolder folder;
	test::WriteTinyContent(folder);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.setting);
		// The layers part is the same valid text each time, so the one added setting is what the
		// check must refuse.
		folder.Write("content/project.json", std::string(R"({"layers": {"0": "Default", "6": "Ground"}, )") + c.setting + "}");
		const test::ToolRun r = test::RunTool(RunKit, {"check", (folder / "content").string()});
		EXPECT_EQ(r.status, kExitContentErrors);
		// Asks for the file, the field and the start of the message together, so an error about
		// another setting does not pass.
		EXPECT_NE(r.out.find(std::string("project.json: ") + c.field + ": expected"), std::string::npos) << r.out;
	}
	// The edges of the ranges are working settings.
	folder.Write("content/project.json",
		R"({"layers": {"0": "Default", "6": "Ground"}, "fixedStep": 0.001, "maxStepTime": 1, "gravity": [0, -1000, 0], "solverIterations": 1000})");
	const test::ToolRun edges = test::RunTool(RunKit, {"check", (folder / "content").string()});
	EXPECT_EQ(edges.status, kExitOk) << edges.out;
}

TEST(KitCommands, CheckPassesTheProjectContent)
{
	// Without a folder, check takes the project's own content.
	const test::ToolRun r = test::RunTool(RunKit, {"check"});
	EXPECT_EQ(r.status, kExitOk) << r.out << r.err;
	// The number of templates is left out of the comparison, so adding a template does not break
	// this test.
	EXPECT_NE(r.out.find(" templates, 0 errors\n"), std::string::npos) << r.out;
}

} // namespace
} // namespace lineup
