// The README's commands work in the order a newcomer meets them: its first command, scripts/play,
// builds every tool that the README later runs from build/app/.
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace lineup {
namespace {

std::string RepoFile(const char* rel)
{
	return test::TempFolder::Read(std::filesystem::path(LINEUP_SOURCE_DIR) / rel);
}

TEST(NewcomerCommands, ScriptsPlayBuildsEveryToolTheReadmeRunsAfterIt)
{
	const std::string readme = RepoFile("README.md");
	const std::string play = RepoFile("scripts/play");
	ASSERT_FALSE(readme.empty());
	ASSERT_FALSE(play.empty());
	ASSERT_LT(readme.find("scripts/play"), readme.find("build/app/")) << "scripts/play comes first";

	std::set<std::string> built;
	const std::regex buildLine(R"(cmake --build build[^\n]*--target([^\n]*))");
	for (auto it = std::sregex_iterator(play.begin(), play.end(), buildLine); it != std::sregex_iterator(); ++it)
	{
		const std::string targets = (*it)[1];
		const std::regex word(R"([A-Za-z0-9_-]+)");
		for (auto w = std::sregex_iterator(targets.begin(), targets.end(), word); w != std::sregex_iterator(); ++w)
			built.insert(w->str());
	}
	ASSERT_FALSE(built.empty()) << "scripts/play names its build targets";

	std::set<std::string> run;
	const std::regex tool(R"(build/app/([A-Za-z0-9_-]+))");
	for (auto it = std::sregex_iterator(readme.begin(), readme.end(), tool); it != std::sregex_iterator(); ++it)
		run.insert((*it)[1]);
	ASSERT_FALSE(run.empty());
	for (const std::string& name : run)
		EXPECT_TRUE(built.count(name)) << "the README runs build/app/" << name << " but scripts/play does not build it";
}

} // namespace
} // namespace lineup
