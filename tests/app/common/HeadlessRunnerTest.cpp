// lineup-headless run in-process: its arguments, its trace, its data folder, refusing bad content,
// and a deterministic run of the project's own content.
#include "app/common/HeadlessOptions.h"
#include "app/common/HeadlessRunner.h"
#include "engine/platform/Prefs.h"

#include "app/common/AppTestSupport.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>

namespace lineup {
namespace {

using nlohmann::json;

// Drives the headless command in-process and checks its exit status, its printed trace, its error
// text and the files it leaves behind. Run puts a data folder, and unless told otherwise the tiny
// content, in front of a test's own arguments and passes them to RunHeadless. Events then turns
// the printed lines into JSON, and Of picks the events of one kind from that list. Tests that need
// real levels pass false for tinyContent, so no content folder is named. Runs within one test
// share the data folder, so a test that compares two runs must delete it between them.
class HeadlessRunnerTest : public testing::Test
{
protected:
	// Members are built before this body runs, so the folder exists by the time the content is
	// written into it.
	HeadlessRunnerTest() { test::WriteTinyContent(folder); }

	/// Runs with the tiny content and the test's data folder, plus `args`.
	test::ToolRun Run(std::vector<std::string> args, bool tinyContent = true)
	{
		// The fixed options come first and the test's own follow, so a case that passes its own
		// --content gives that option twice, as the "nowhere" case does.
		std::vector<std::string> all{"--data-dir", (folder / "data").string()};
		if (tinyContent)
			all.insert(all.end(), {"--content", (folder / "content").string()});
		all.insert(all.end(), args.begin(), args.end());
		return test::RunTool(RunHeadless, all);
	}

	// Parses each printed line as one JSON object and fails the test on a line without an integer
	// "frame" and a text "ev".
	static std::vector<json> Events(const test::ToolRun& run)
	{
		std::vector<json> events;
		for (const std::string& line : run.Lines())
		{
			// The false turns parse exceptions off: a broken line becomes a discarded value, which
			// is not an object, so the check below fails and quotes the line instead of throwing.
			json e = json::parse(line, nullptr, false);
			// The order matters: contains() must hold before e["frame"] is read, because reading a
			// missing key of a non-const json would insert a null there.
			EXPECT_TRUE(e.is_object() && e.contains("frame") && e["frame"].is_number_integer() && e.contains("ev") && e["ev"].is_string())
				<< "not a trace event: " << line;
			events.push_back(e);
		}
		return events;
	}

	// Keeps the order of the input. value() returns a std::string, so the comparison is by text
	// and not by pointer.
	static std::vector<json> Of(const std::vector<json>& events, const char* ev)
	{
		std::vector<json> out;
		for (const json& e : events)
			if (e.value("ev", "") == ev)
				out.push_back(e);
		return out;
	}

	// Content, input scripts and the data folder all live under this one. GoogleTest builds a new
	// fixture object for each test, so tests do not share it.
	test::TempFolder folder;
};

// Calls the parser directly, without the fixture, as nothing is run and no folder has to exist:
// "c" and "d" are just text here.
TEST(HeadlessOptions, ReadsEveryOptionInBothForms)
{
	std::string error;
	// The seed is the largest unsigned 32-bit value, which a signed int could not hold. In
	// --pref=RubiesQRT=-2 the first equals sign ends the option name and the second splits key
	// from value.
	const auto o = ParseHeadlessArgs({"--content", "c", "--data-dir=d", "--seed=4294967295", "--input", "in.txt", "--seconds", "2.5",
										 "--pref", "CurrentLevelQRT=3", "--pref=RubiesQRT=-2", "--trace"},
		error);
	ASSERT_TRUE(o.has_value()) << error;
	EXPECT_EQ(o->contentDir, "c");
	EXPECT_EQ(o->dataDir, "d");
	EXPECT_EQ(o->seed, 4294967295u);
	EXPECT_EQ(o->inputFile, "in.txt");
	// 2.5 has an exact binary form, so comparing for equality is sound.
	EXPECT_EQ(o->seconds, 2.5);
	EXPECT_EQ(o->prefs, (std::vector<std::pair<std::string, int>>{{"CurrentLevelQRT", 3}, {"RubiesQRT", -2}}));
	EXPECT_TRUE(o->trace);
	EXPECT_FALSE(o->help);

	// An empty argument list is valid and gives the defaults: seed 1, 60 seconds and no trace.
	const auto defaults = ParseHeadlessArgs({}, error);
	ASSERT_TRUE(defaults.has_value());
	EXPECT_EQ(defaults->seed, 1u);
	EXPECT_EQ(defaults->seconds, 60.0);
	EXPECT_FALSE(defaults->trace);
}

TEST_F(HeadlessRunnerTest, HelpAndBadArguments)
{
	const test::ToolRun help = Run({"--help"});
	EXPECT_EQ(help.status, kExitOk);
	for (const char* option : {"--content", "--data-dir", "--seed", "--input", "--seconds", "--pref", "--trace", "--trace-watch", "--trace-every"})
		EXPECT_NE(help.out.find(option), std::string::npos) << option;

	folder.Write("bad.txt", "0 go\n1 down 3\n");
	// Each row pairs arguments with a fragment of the expected message. 4294967296 is one more
	// than a 32-bit seed can hold. The watch rows cover a wrong form, an empty name, a field
	// without a component, a field with no objects to read it on, and watching without --trace.
	const struct
	{
		std::vector<std::string> args;
		const char* named; ///< the message must contain this
	} cases[] = {
		{{"--seed", "x"}, "--seed: expected a whole number"},
		{{"--seed", "-1"}, "--seed"},
		{{"--seed", "4294967296"}, "--seed"},
		{{"--seed"}, "--seed needs a value"},
		{{"--seconds", "-1"}, "--seconds"},
		{{"--seconds", "nan"}, "--seconds"},
		{{"--pref", "CurrentLevelQRT"}, "--pref: expected KEY=VALUE"},
		{{"--pref", "bad key=1"}, "--pref"},
		{{"--pref", "k=1.5"}, "--pref"},
		{{"--trace=yes"}, "--trace takes no value"},
		{{"--frobnicate"}, "unknown option '--frobnicate'"},
		{{"level01"}, "unexpected argument 'level01'"},
		{{"--content", (folder / "nowhere").string()}, "--content: no folder"},
		{{"--input", (folder / "missing.txt").string()}, "--input: cannot read"},
		{{"--input", (folder / "bad.txt").string()}, "line 2: expected 'down X Y'"},
		{{"--trace", "--trace-watch", "Person1"}, "--trace-watch: expected name:NAME, tag:TAG, field:COMPONENT.FIELD or camera"},
		{{"--trace", "--trace-watch", "name:"}, "--trace-watch: expected name:NAME"},
		{{"--trace", "--trace-watch", "tag:Ball", "--trace-watch", "field:enemyHP"}, "--trace-watch: expected field:COMPONENT.FIELD"},
		{{"--trace", "--trace-watch", "field:NewHumanScript.enemyHP"}, "needs objects to read it on"},
		{{"--trace-watch", "camera"}, "--trace-watch needs --trace"},
		{{"--trace", "--trace-watch", "camera", "--trace-every", "0"}, "--trace-every: expected a whole number of frames, 1 or more"},
	};
	for (const auto& c : cases)
	{
		// Run supplies valid content and a data folder, so what is refused is the case's own
		// argument. Output must stay empty, meaning the refusal comes before the first trace line.
		const test::ToolRun r = Run(c.args);
		EXPECT_EQ(r.status, kExitUsage) << c.named;
		EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
		EXPECT_TRUE(r.out.empty()) << r.out;
	}
}

TEST_F(HeadlessRunnerTest, WithoutTraceOnlyTheEndLineIsPrinted)
{
	// Half a second at 60 frames per second is 30 frames, hence the frame of the end line.
	const test::ToolRun r = Run({"--seconds", "0.5"});
	ASSERT_EQ(r.status, kExitOk) << r.err;
	// Comparing the whole list, not just its last entry, also proves that nothing else was
	// printed. With the tiny content the hero is null.
	EXPECT_EQ(Events(r), (std::vector<json>{{{"frame", 30}, {"ev", "end"}, {"hero", nullptr}}}));
}

TEST_F(HeadlessRunnerTest, TraceShowsScriptedGoAndPrefsAreStoredInTheDataFolder)
{
	// Seconds become frames at 60 per second: 0.25 is frame 15, 0.5 is frame 30 and 0.6 is frame
	// 36. The last line goes back to 0.5 after 0.6, so entries need not be in time order, and a #
	// may follow an entry on the same line.
	folder.Write("input.txt", "# two taps\n0.25 go\n0.5 down 10 10\n0.6 up 20 20\n0.5 go # same frame as the down\n");
	const std::vector<std::string> args{"--trace", "--seconds", "1", "--input", (folder / "input.txt").string(), "--pref",
		"CurrentLevelQRT=3", "--seed", "9"};
	const test::ToolRun r = Run(args);
	ASSERT_EQ(r.status, kExitOk) << r.err;
	const std::vector<json> events = Events(r);
	// Both taps must arrive, the second in frame 30 together with the pointer press.
	EXPECT_EQ(Of(events, "go"), (std::vector<json>{{{"frame", 15}, {"ev", "go"}}, {{"frame", 30}, {"ev", "go"}}}));
	ASSERT_FALSE(events.empty());
	// One second ends at frame 60. The end event must be the last one, and the next check allows
	// no second one.
	EXPECT_EQ(events.back(), (json{{"frame", 60}, {"ev", "end"}, {"hero", nullptr}}));
	EXPECT_EQ(Of(events, "end").size(), 1u);

	// Reads the file after the run, which shows that a value given by --pref is saved and not just
	// used in memory.
	const auto stored = Prefs::Parse(test::TempFolder::Read(folder / "data" / "prefs.txt"));
	ASSERT_TRUE(stored.has_value());
	EXPECT_EQ(stored->at("CurrentLevelQRT"), 3);
}

TEST_F(HeadlessRunnerTest, DamagedPrefsAreReportedAndTheRunGoesOn)
{
	// The file stops right after the equals sign, so the key has no value.
	folder.Write("data/prefs.txt", "lineup-prefs 1\nCurrentLevelQRT=");
	const test::ToolRun r = Run({"--trace", "--seconds", "0.1"});
	ASSERT_EQ(r.status, kExitOk) << r.err;
	const std::vector<json> warnings = Of(Events(r), "warning");
	// Asserted, not expected, because the next line indexes the first warning. The same problem
	// must show up both as a trace event and on the error output.
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0]["text"].get<std::string>().find("damaged"), std::string::npos);
	EXPECT_NE(r.err.find("warning"), std::string::npos);
}

TEST_F(HeadlessRunnerTest, UnwritableDataFolderIsReportedOnceAndTheRunGoesOnWithoutSaving)
{
	// A data folder under a regular file cannot be created, whoever runs the test.
	folder.Write("blocker", "x");
	// Built by hand instead of through Run, which would name a writable data folder. Two
	// preferences are set, so a warning for each failed save would show up as more than one.
	const std::vector<std::string> args{"--content", (folder / "content").string(), "--data-dir", (folder / "blocker" / "data").string(),
		"--trace", "--seconds", "0.2", "--pref", "CurrentLevelQRT=3", "--pref", "RubiesQRT=4"};
	const test::ToolRun r = test::RunTool(RunHeadless, args);
	ASSERT_EQ(r.status, kExitOk) << r.err;
	const std::vector<json> events = Events(r);
	const std::vector<json> warnings = Of(events, "warning");
	ASSERT_EQ(warnings.size(), 1u) << r.out;
	EXPECT_NE(warnings[0]["text"].get<std::string>().find("kept in memory only"), std::string::npos) << warnings[0];
	// back() on an empty vector is undefined, so the test stops here if nothing was printed.
	ASSERT_FALSE(events.empty());
	EXPECT_EQ(events.back()["ev"], "end");
	// A path below a regular file counts as not found, so exists() returns false here and does not
	// throw.
	EXPECT_FALSE(std::filesystem::exists(folder / "blocker" / "data"));
}

TEST_F(HeadlessRunnerTest, AStoredLevelAtTheTopOfIntIsPlayedAndWonWithoutWrapping)
{
	// A hand-edited preference file may hold any 32-bit number; the win must not wrap it to a
	// negative one (which would send the player back to level 1).
	const test::ToolRun r = Run({"--bot", "--seconds", "40", "--pref", "CurrentLevelQRT=2147483647"}, false);
	// No content folder is named for this run, as a real level has to be played to its win. 40
	// seconds allow the bot 2400 frames.
	ASSERT_EQ(r.status, kExitOk) << r.err;
	const auto stored = Prefs::Parse(test::TempFolder::Read(folder / "data" / "prefs.txt"));
	ASSERT_TRUE(stored.has_value());
	// One more than 2147483647 does not fit a 32-bit int and would wrap to -2147483648, so the
	// number has to stay where it is.
	EXPECT_EQ(stored->at("CurrentLevelQRT"), 2147483647);
	// The stored number is the same before and after, so it alone would also match a run that won
	// nothing. The analytics file proves that a win took place.
	const std::string analytics = test::TempFolder::Read(folder / "data" / "analytics.jsonl");
	EXPECT_NE(analytics.find(R"("won":true)"), std::string::npos) << "the level was won within the run: " << analytics;
}

TEST_F(HeadlessRunnerTest, InvalidContentIsListedAndNothingRuns)
{
	// Two files are broken in different ways, an unknown component type and a text where a size
	// belongs. Both must be named in one run, so the check may not stop at the first error.
	folder.Write("content/main.json", R"({"root": {"name": "Main", "components": [{"type": "NoSuchComponent"}]}})");
	folder.Write("content/templates/box.json", R"({"root": {"name": "Box", "components": [{"type": "BoxCollider", "size": "big"}]}})");
	const test::ToolRun r = Run({"--trace", "--seconds", "1"});
	EXPECT_EQ(r.status, kExitContentErrors);
	EXPECT_TRUE(r.out.empty()) << "not started, so no trace";
	EXPECT_NE(r.err.find("main.json"), std::string::npos) << r.err;
	EXPECT_NE(r.err.find("NoSuchComponent"), std::string::npos) << r.err;
	EXPECT_NE(r.err.find("box.json"), std::string::npos) << r.err;
	EXPECT_NE(r.err.find("2 errors"), std::string::npos) << r.err;

	// The two broken files are replaced with valid ones, which leaves the main scene's name,
	// matching no file, as the thing to report.
	folder.Write("content/project.json", R"({"mainScene": "nowhere"})");
	folder.Write("content/main.json", R"({"root": {"name": "Main"}})");
	folder.Write("content/templates/box.json", R"({"root": {"name": "Box"}})");
	const test::ToolRun missing = Run({"--seconds", "1"});
	EXPECT_EQ(missing.status, kExitContentErrors);
	EXPECT_NE(missing.err.find("nowhere"), std::string::npos) << missing.err;
}

TEST_F(HeadlessRunnerTest, ProjectContentRunsTheSameTraceTwice)
{
	// At 60 frames per second the go falls on frame 72, the press on 120, the move on 138 and the
	// release on 150. The run of 6 seconds ends at frame 360.
	folder.Write("input.txt", "1.2 go\n2 down 540 1500\n2.3 move 600 1500\n2.5 up 600 1500\n");
	const std::vector<std::string> args{"--trace", "--seconds", "6", "--input", (folder / "input.txt").string()};
	const test::ToolRun first = Run(args, false);
	ASSERT_EQ(first.status, kExitOk) << first.err;
	const std::vector<json> events = Events(first);
	ASSERT_FALSE(events.empty());
	// Starting from 0 also rules out negative frames. Equal frames are allowed, since several
	// events can belong to one frame.
	int64_t last = 0;
	for (const json& e : events)
	{
		EXPECT_GE(e["frame"].get<int64_t>(), last) << e.dump();
		last = e["frame"].get<int64_t>();
	}
	EXPECT_EQ(Of(events, "go"), (std::vector<json>{{{"frame", 72}, {"ev", "go"}}}));
	EXPECT_EQ(events.back()["ev"], "end");
	EXPECT_EQ(events.back()["frame"], 360);
	EXPECT_EQ(Of(events, "end").size(), 1u);

	// A second run from the same start: a fresh data folder, the same seed and input.
	std::filesystem::remove_all(folder / "data");
	const test::ToolRun second = Run(args, false);
	EXPECT_EQ(second.status, kExitOk);
	// Compares the raw text, so the order of events and the way numbers are printed must match as
	// well.
	EXPECT_EQ(second.out, first.out);

	// Watching adds its own events and changes nothing else: without them, the same trace line by line.
	std::filesystem::remove_all(folder / "data");
	// Adds watches on two tags, three fields and the camera. The seed, the input and the length
	// stay as in the first run, so the rest of the trace can be compared with it.
	std::vector<std::string> watching = args;
	watching.insert(watching.end(), {"--trace-watch", "tag:Human", "--trace-watch", "tag:Ball", "--trace-watch", "field:NewHumanScript.isActive",
										"--trace-watch", "field:MainScript.isHeroMoving", "--trace-watch", "field:Animator.PosY", "--trace-watch",
										"camera", "--trace-every", "20"});
	const test::ToolRun watched = Run(watching, false);
	ASSERT_EQ(watched.status, kExitOk) << watched.err;
	// Lines of the first trace are kept as raw text for an exact comparison, and the watcher's own
	// events are parsed for the checks below.
	std::vector<std::string> rest;
	std::vector<json> added;
	for (const std::string& line : watched.Lines())
	{
		const json e = json::parse(line);
		if (e["ev"] == "watch" || e["ev"] == "camera")
			added.push_back(e);
		else
			rest.push_back(line);
	}
	EXPECT_EQ(rest, first.Lines());
	// Objects that exist from the start are reported as created in frame 0, ahead of other watch
	// events.
	const std::vector<json> created = Of(added, "watch");
	ASSERT_FALSE(created.empty());
	EXPECT_EQ(created[0]["what"], "created");
	EXPECT_EQ(created[0]["frame"], 0);
	EXPECT_TRUE(std::any_of(created.begin(), created.end(), [](const json& e) { return e.value("what", "") == "created" && e.value("tag", "") == "Human"; }));
	// The release at 2.5 s launches the hero: the watched field changes in the frame the hero's own
	// trace shows it.
	const auto launch = std::find_if(events.begin(), events.end(), [](const json& e) { return e["ev"] == "hero" && e.value("field", "") == "isHeroMoving" && e["value"] == true; });
	// Both searches test the event's kind and field before they read "value", because reading a
	// missing key of a const json is undefined.
	ASSERT_NE(launch, events.end());
	// A watch event names the field with its component, MainScript.isHeroMoving, while the hero's
	// own event says just isHeroMoving.
	const auto watchedLaunch = std::find_if(added.begin(), added.end(), [](const json& e) { return e.value("what", "") == "field" && e.value("field", "") == "MainScript.isHeroMoving" && e["value"] == true; });
	ASSERT_NE(watchedLaunch, added.end());
	EXPECT_EQ((*watchedLaunch)["frame"], (*launch)["frame"]);
	EXPECT_TRUE(std::any_of(added.begin(), added.end(), [](const json& e) { return e.value("what", "") == "pos"; })) << "the hero moved";
	const std::vector<json> camera = Of(added, "camera");
	// At least two camera events are needed to show a change, as a single one could be the
	// starting position.
	ASSERT_GE(camera.size(), 2u) << "the camera moves with the run";
	for (const json& e : camera)
	{
		// With --trace-every 20 the camera may report in frames 0, 20, 40 and so on up to 360, but
		// not in between.
		EXPECT_EQ(e["frame"].get<int64_t>() % 20, 0) << e.dump();
		EXPECT_EQ(e["pos"].size(), 3u);
		EXPECT_EQ(e["rot"].size(), 3u);
	}
}

} // namespace
} // namespace lineup
