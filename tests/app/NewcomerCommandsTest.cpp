// The README's commands work in the order a newcomer meets them: its first command, scripts/play,
// builds every tool that the README later runs from build/app/.
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <sstream>
#include <set>
#include <string>

namespace lineup {
namespace {

std::string RepoFile(const char* rel)
{
	return test::TempFolder::Read(std::filesystem::path(LINEUP_SOURCE_DIR) / rel);
}

bool IsNameChar(char c)
{
	return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}

/// The names that follow each `prefix` in `text` (runs of letters, digits, '_' and '-').
std::set<std::string> NamesAfter(const std::string& text, const std::string& prefix)
{
	std::set<std::string> names;
	for (size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1))
	{
		size_t end = at + prefix.size();
		while (end < text.size() && IsNameChar(text[end]))
			++end;
		if (end > at + prefix.size())
			names.insert(text.substr(at + prefix.size(), end - at - prefix.size()));
	}
	return names;
}

TEST(NewcomerCommands, ScriptsPlayBuildsEveryToolTheReadmeRunsAfterIt)
{
	const std::string readme = RepoFile("README.md");
	const std::string play = RepoFile("scripts/play");
	ASSERT_FALSE(readme.empty());
	ASSERT_FALSE(play.empty());
	ASSERT_LT(readme.find("scripts/play"), readme.find("build/app/")) << "scripts/play comes first";

	// Every word after --target on the script's build lines of build/.
	std::set<std::string> built;
	std::istringstream lines(play);
	for (std::string line; std::getline(lines, line);)
	{
		const size_t target = line.find("--target");
		if (line.find("cmake --build build") == std::string::npos || target == std::string::npos)
			continue;
		std::istringstream words(line.substr(target + 8));
		for (std::string word; words >> word;)
			if (IsNameChar(word.front()))
				built.insert(word);
	}
	ASSERT_FALSE(built.empty()) << "scripts/play names its build targets";

	const std::set<std::string> run = NamesAfter(readme, "build/app/");
	ASSERT_FALSE(run.empty());
	for (const std::string& name : run)
		EXPECT_TRUE(built.count(name)) << "the README runs build/app/" << name << " but scripts/play does not build it";
}

} // namespace
} // namespace lineup
