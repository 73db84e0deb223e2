#pragma once
// #include "scenarios/support/LevelRun.h"
// Whole-level runs through the headless runner, in-process: the main scene started at one level of
// a content folder, fed by an input script, traced; and questions about the trace.
//
//   const LevelRun run = LevelRun::Play(RepoContent(), "levels/numbers", KeptInput("numbers"), 12.0f);
//   const auto finish = run.First("sound", {{"number", 4}});
//   EXPECT_EQ(run.First("pref", {{"key", "CurrentLevelQRT"}}), finish);
#include "app/common/HeadlessRunner.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace lineup::scenario {

using nlohmann::json;

/// Frames of the headless runner per second of real time.
constexpr double kFramesPerSecond = 60.0;

inline std::filesystem::path RepoContent()
{
	return std::filesystem::path(LINEUP_SOURCE_DIR) / "content";
}

/// The kept input script of a level: tests/scenarios/inputs/`name`.txt.
inline std::string KeptInput(const std::string& name)
{
	const std::filesystem::path file = std::filesystem::path(LINEUP_SOURCE_DIR) / "tests/scenarios/inputs" / (name + ".txt");
	const std::string text = test::TempFolder::Read(file);
	EXPECT_FALSE(text.empty()) << "no kept input at " << file;
	return text;
}

/// A hand-made level kept for tests: tests/support/levels/`name`.json.
inline std::string TestLevel(const std::string& name)
{
	const std::filesystem::path file = std::filesystem::path(LINEUP_SOURCE_DIR) / "tests/support/levels" / (name + ".json");
	const std::string text = test::TempFolder::Read(file);
	EXPECT_FALSE(text.empty()) << "no test level at " << file;
	return text;
}

/// The main scene's level list (the LevelScript's `levels`) as main.json writes it; empty when the
/// file cannot be read or lists none. Asserts nothing, so it can name parameterised tests.
inline std::vector<std::string> CampaignTemplates(const std::filesystem::path& content)
{
	std::ifstream in(content / "main.json");
	const json main = json::parse(in, nullptr, false);
	std::vector<std::string> levels;
	if (!main.is_object() || !main.contains("root"))
		return levels;
	std::vector<const json*> open{&main.at("root")};
	while (!open.empty() && levels.empty())
	{
		const json& node = *open.back();
		open.pop_back();
		if (node.contains("components"))
			for (const json& c : node.at("components"))
				if (c.value("type", "") == "LevelScript")
					levels = c.value("levels", std::vector<std::string>{});
		if (node.contains("children"))
			for (const json& child : node.at("children"))
				open.push_back(&child);
	}
	return levels;
}

/// The main scene's level list, or empty after a test failure.
inline std::vector<std::string> LevelList(const std::filesystem::path& content)
{
	std::vector<std::string> levels = CampaignTemplates(content);
	EXPECT_FALSE(levels.empty()) << "no level list in " << content / "main.json";
	return levels;
}

/// The 1-based number of level template `level` in the main scene's list; 0 when it is not listed.
inline int LevelNumber(const std::filesystem::path& content, const std::string& level)
{
	const std::vector<std::string> levels = LevelList(content);
	for (size_t i = 0; i < levels.size(); ++i)
		if (levels[i] == level)
			return static_cast<int>(i) + 1;
	ADD_FAILURE() << level << " is not in the level list";
	return 0;
}

/// A copy of the repository's content with `levels` (template name -> file text) added and the
/// main scene's level list replaced by `list`, in `folder`/content.
inline std::filesystem::path ContentWith(const test::TempFolder& folder, const std::map<std::string, std::string>& levels,
	const std::vector<std::string>& list)
{
	const std::filesystem::path dir = folder / "content";
	std::filesystem::copy(RepoContent(), dir, std::filesystem::copy_options::recursive);
	for (const auto& [name, text] : levels)
		folder.Write(std::filesystem::path("content") / (name + ".json"), text);
	std::string main = test::TempFolder::Read(dir / "main.json");
	const size_t at = main.find("\"levels\":");
	const size_t end = main.find(']', at);
	if (at == std::string::npos || end == std::string::npos)
	{
		ADD_FAILURE() << "no level list in main.json";
		return dir;
	}
	main.replace(at, end + 1 - at, "\"levels\": " + json(list).dump());
	folder.Write("content/main.json", main);
	return dir;
}

/// One traced run of the main scene from stored level `level` (a template name in the content's
/// list) with an empty data folder.
class LevelRun
{
public:
	/// `extra`: more options of the runner (--trace-watch ...).
	static LevelRun Play(const std::filesystem::path& content, const std::string& level, const std::string& script, float seconds,
		const std::vector<std::string>& extra = {})
	{
		LevelRun run;
		run.number = LevelNumber(content, level);
		test::TempFolder folder;
		const std::filesystem::path input = folder.Write("input.txt", script);
		std::ostringstream seconds_text;
		seconds_text << seconds;
		std::ostringstream out, err;
		std::vector<std::string> args{"--content", content.string(), "--data-dir", (folder / "data").string(), "--input", input.string(),
			"--seconds", seconds_text.str(), "--pref", "CurrentLevelQRT=" + std::to_string(run.number), "--trace"};
		args.insert(args.end(), extra.begin(), extra.end());
		const int status = RunHeadless(args, out, err);
		EXPECT_EQ(status, kExitOk) << err.str();
		std::istringstream lines(out.str());
		for (std::string line; std::getline(lines, line);)
			run.events.push_back(json::parse(line));
		if (!run.events.empty() && run.events.back()["ev"] == "end")
		{
			run.end = run.events.back()["hero"];
			run.events.pop_back();
		}
		return run;
	}

	/// Frame of the first event of kind `ev` at or after `from` whose fields include `match`.
	std::optional<int64_t> First(const char* ev, const json& match = json::object(), int64_t from = 0) const
	{
		for (const json& e : events)
			if (e["frame"].get<int64_t>() >= from && Matches(e, ev, match))
				return e["frame"].get<int64_t>();
		return std::nullopt;
	}
	/// Frame of a hero field's first change to `value` at or after `from`.
	std::optional<int64_t> Hero(const char* field, const json& value, int64_t from = 0) const
	{
		return First("hero", {{"field", field}, {"value", value}}, from);
	}
	/// Every event of kind `ev` whose fields include `match`.
	std::vector<json> All(const char* ev, const json& match = json::object()) const
	{
		std::vector<json> out;
		for (const json& e : events)
			if (Matches(e, ev, match))
				out.push_back(e);
		return out;
	}
	/// The successive values of a hero field as traced.
	std::vector<json> HeroValues(const char* field) const
	{
		std::vector<json> out;
		for (const json& e : All("hero", {{"field", field}}))
			out.push_back(e["value"]);
		return out;
	}

	/// The stored level number the run started from.
	int number = 0;
	std::vector<json> events;
	/// The hero's fields at the end (null without a hero).
	json end;

private:
	static bool Matches(const json& e, const char* ev, const json& match)
	{
		if (e["ev"] != ev)
			return false;
		for (auto it = match.begin(); it != match.end(); ++it)
			if (!e.contains(it.key()) || e[it.key()] != it.value())
				return false;
		return true;
	}
};

/// `script` with a go-on action `seconds` after frame `frame`.
inline std::string WithGo(const std::string& script, int64_t frame, double seconds)
{
	std::ostringstream s;
	s << script << "\n" << static_cast<double>(frame) / kFramesPerSecond + seconds << " go\n";
	return s.str();
}

/// Frames in `seconds` of real time, rounded.
inline int64_t FramesOf(double seconds)
{
	return static_cast<int64_t>(seconds * kFramesPerSecond + 0.5);
}

} // namespace lineup::scenario
