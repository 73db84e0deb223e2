// The main scene of the project's content played by lineup-headless (in-process) with an empty data
// folder: level 1 comes up and is reported, and only a go-on action after the start block starts it.
#include "app/common/HeadlessRunner.h"
#include "support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

namespace lineup {
namespace {

using nlohmann::json;

/// One run: `script` as the input, 3 s, traced. The events in order.
std::vector<json> RunMain(const std::string& script)
{
	test::TempFolder folder;
	const auto input = folder.Write("input.txt", script);
	std::ostringstream out, err;
	const int status = RunHeadless({"--data-dir", (folder / "data").string(), "--input", input.string(), "--seconds", "3", "--trace"}, out, err);
	EXPECT_EQ(status, kExitOk) << err.str();
	std::vector<json> events;
	std::istringstream lines(out.str());
	for (std::string line; std::getline(lines, line);)
		events.push_back(json::parse(line));
	return events;
}

/// Frame of the first event of kind `ev` whose fields include `match`, if any.
std::optional<int64_t> FirstFrame(const std::vector<json>& events, const char* ev, const json& match = json::object())
{
	for (const json& e : events)
	{
		if (e["ev"] != ev)
			continue;
		bool all = true;
		for (auto it = match.begin(); it != match.end(); ++it)
			all = all && e.contains(it.key()) && e[it.key()] == it.value();
		if (all)
			return e["frame"].get<int64_t>();
	}
	return std::nullopt;
}

TEST(MainSceneStart, GoAtOneAndAHalfSecondsStartsLevelOne)
{
	const std::vector<json> events = RunMain("1.5 go\n");
	ASSERT_FALSE(events.empty());

	EXPECT_EQ(FirstFrame(events, "level", {{"level", 1}}), 0);
	EXPECT_FALSE(FirstFrame(events, "level", {{"level", 2}}).has_value());
	EXPECT_EQ(FirstFrame(events, "ui", {{"param", "isStart"}, {"value", true}}), 0) << "raised before the first frame";
	const auto started = FirstFrame(events, "report", {{"name", "game_started"}, {"level", "1"}});
	ASSERT_TRUE(started.has_value());
	EXPECT_GE(*started, 5);
	EXPECT_LE(*started, 7) << "0.1 s after the start";

	EXPECT_EQ(FirstFrame(events, "go"), 90);
	const auto play = FirstFrame(events, "ui", {{"param", "isButtonPlay"}, {"value", true}});
	EXPECT_EQ(play, 90) << "the go at 1.5 s is accepted: the 1 s start block has run out";
	const auto inPlay = FirstFrame(events, "hero", {{"field", "isStarted"}, {"value", true}});
	ASSERT_TRUE(inPlay.has_value());
	EXPECT_GT(*inPlay, 90);
	EXPECT_LE(*inPlay, 93);
}

TEST(MainSceneStart, GoDuringTheStartBlockIsIgnored)
{
	const std::vector<json> events = RunMain("0.5 go\n");
	EXPECT_EQ(FirstFrame(events, "go"), 30);
	EXPECT_FALSE(FirstFrame(events, "ui", {{"param", "isButtonPlay"}, {"value", true}}).has_value());
	EXPECT_FALSE(FirstFrame(events, "hero", {{"field", "isStarted"}, {"value", true}}).has_value());
	EXPECT_EQ(events.back()["ev"], "end");
	EXPECT_EQ(events.back()["hero"]["isStarted"], false);
}

} // namespace
} // namespace lineup
