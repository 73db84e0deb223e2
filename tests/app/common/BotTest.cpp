// The bot playing small levels through the main scene: it aims with the pointer only, takes the
// people it can, waits out arrow-mode turns, taps the go-on action on each screen until it takes,
// breaks blocks in its way with taps, and loses on purpose when asked; its input replays as a script.
#include "app/common/AppTestSupport.h"
#include "app/common/BotLevel.h"
#include "app/common/HeadlessOptions.h"
#include "app/common/HeadlessRunner.h"
#include "app/common/BotView.h"
#include "app/common/LevelOutcome.h"
#include "game/common/Heading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace lineup {
namespace {

using test::BotLevel;
using test::Ground;

std::string Level(const std::string& player, const std::string& rest)
{
	return R"({"title": "Test", "description": "A level of a bot test.", "root": {"name": "Test", "children": [)" + player + ", " + rest + "]}}";
}

const char* kPlayer = R"({"template": "templates/player", "name": "Player"})";

/// Frame of the first event of `kind` the bot fed at or after `from`, or -1.
int FirstFed(const Bot& bot, InputEvent::Kind kind, int from = 0)
{
	for (const InputEvent& e : bot.Played())
		if (e.kind == kind && e.frame >= from)
			return e.frame;
	return -1;
}

TEST(Bot, AimsAtAPersonByDraggingThePointerAndTheLaunchFacesItExactly)
{
	BotLevel level(Level(kPlayer, Ground(0, -4, 30, 14) + R"(,
		{"template": "templates/person", "name": "Person1", "position": [4, 0, 7]},
		{"template": "templates/finish", "position": [4, 0, 24]})"));
	level.Start();
	ASSERT_TRUE(level.RunUntil([&] { return level.bot.Launches() == 1; }, 6.0f)) << "no launch";

	// The drag's horizontal pixels times the sensivity is the aim's turn, and the hero runs at the
	// person (the sweep forgives nothing here: the aim is on its centre).
	float pixels = 0.0f;
	Vec2 pressed(0.0f);
	for (const InputEvent& e : level.bot.Played())
		if (e.kind == InputEvent::Kind::Down)
			pressed = e.position;
		else if (e.kind == InputEvent::Kind::Up)
			pixels = e.position.x - pressed.x;
	MainScript* hero = level.Hero();
	ASSERT_NE(hero, nullptr);
	const Vec3 person = level.Find("Person1")->transform().Position();
	const float toPerson = HeadingOfOffset(person.x, person.z, 0.0f);
	EXPECT_NEAR(pixels * hero->sensivity, toPerson, 0.1f);
	EXPECT_NEAR(ShortestAngle(hero->MovingAngle(), toPerson), 0.0f, 0.05f);
	EXPECT_TRUE(level.RunUntil([&] { return hero->currentPower == 2; }, 2.0f)) << "the person was not recruited";
}

TEST(Bot, InNumbersModeTakesTheWeakerPersonAndLeavesTheStrongerOne)
{
	// Straight ahead stands a person the hero cannot beat; the one to the side it can.
	const std::string player = R"({"template": "templates/player", "name": "Player", "components": [{"type": "MainScript", "isNumbersMode": true}]})";
	BotLevel level(Level(player, Ground(0, -4, 34, 14) + R"(,
		{"template": "templates/person", "name": "Strong", "position": [0, 0, 8], "components": [{"type": "NewHumanScript", "power": 3}]},
		{"template": "templates/person", "name": "Weak", "position": [-4, 0, 9], "components": [{"type": "NewHumanScript", "power": 1}]},
		{"template": "templates/finish", "position": [-4, 0, 26]})"));
	const LevelReport report = level.Play(20.0);
	EXPECT_TRUE(report.won) << report.reason;
	EXPECT_EQ(report.recruits, 1);
	EXPECT_EQ(report.mode, "numbers");
}

TEST(Bot, InArrowModeWaitsForTheTurnAndTheRunBeforeTouchingTheScreenAgain)
{
	// A slow turn of about 60 degrees takes three seconds after the release.
	const std::string player = R"({"template": "templates/player", "name": "Player", "components": [{"type": "MainScript", "isArrowRotating": true, "angleSpeed": 20}]})";
	BotLevel level(Level(player, Ground(0, -4, 30, 20) + R"(,
		{"template": "templates/person", "name": "Person1", "position": [6, 0, 3.5]},
		{"template": "templates/finish", "position": [6, 0, 24]})"));
	level.Start();
	ASSERT_TRUE(level.RunUntil([&] { return level.bot.Launches() == 1; }, 6.0f));
	const int released = FirstFed(level.bot, InputEvent::Kind::Up);
	MainScript* hero = level.Hero();
	ASSERT_TRUE(level.RunUntil([&] { return hero->currentPower == 2; }, 6.0f)) << "the turn and run did not reach the person";
	const int arrived = static_cast<int>(level.world->time().FrameCount());
	EXPECT_GT(arrived - released, 150) << "the turn should take about three seconds";
	EXPECT_EQ(FirstFed(level.bot, InputEvent::Kind::Down, released), -1) << "the bot pressed while the hero turned or ran";
	EXPECT_TRUE(level.RunUntil([&] { return hero->isGameEnded; }, 10.0f)) << "no second launch to the finish";
}

TEST(Bot, TapsTheGoOnActionOnEachScreenUntilItTakesAndRetriesALostLevel)
{
	// No person and a finish across a gap no jump clears: the bot waits for a safe launch, then tries
	// anyway, falls, and retries from the failed screen.
	BotLevel level(Level(kPlayer, Ground(0, -4, 6, 10) + ", " + Ground(0, 40, 50, 10) + R"(,
		{"template": "templates/finish", "position": [0, 0, 45]})"));
	RecordingTrace trace;
	level.world->SetTrace(&trace);
	level.Start();
	const ObjectRef first(level.world->scene().FindWithTag(tags::Ball()));
	ASSERT_NE(first, nullptr);
	ASSERT_TRUE(level.RunUntil([&] { return level.Hero()->gameState == 2; }, 12.0f)) << "the level was not lost";
	ASSERT_TRUE(level.RunUntil([&] { return first == nullptr && level.Hero() != nullptr && level.Hero()->isStarted; }, 8.0f))
		<< "the lost level was not retried";
	EXPECT_EQ(trace.Of("level").size(), 2u);
	// The start and the failed screen each block the go-on action for a while: the bot tapped more
	// than once on each.
	const long goes = std::count_if(level.bot.Played().begin(), level.bot.Played().end(), [](const InputEvent& e) { return e.kind == InputEvent::Kind::Go; });
	EXPECT_GE(goes, 4);
	level.world->SetTrace(nullptr);
}

TEST(Bot, BreaksABlockInTheWayWithATapAndRunsThrough)
{
	// A regrowing hazard block stands across the line to the finish; taps on the screen break it.
	BotLevel level(Level(kPlayer, Ground(0, -4, 30, 4) + R"(,
		{"name": "Spots", "components": [{"type": "GrowingScript", "growingCubes": ["templates/spot_block"], "fullRegrowTime": 30, "allGrowingPositions": ["Spots/Spot"]}],
		 "children": [{"name": "Spot", "position": [0, 0, 12]}]},
		{"name": "Taps", "components": [{"type": "CellTapScript", "tapMask": ["Hazard"]}]},
		{"template": "templates/finish", "position": [0, 0, 22]})"));
	const LevelReport report = level.Play(15.0);
	EXPECT_TRUE(report.won) << report.reason;
	EXPECT_EQ(report.launches, 1);
	for (const GameObject* o : level.world->scene().FindAllWithTag(tags::BadObject()))
		EXPECT_FALSE(BoxOf(*o).has_value()) << "a block still stands: " << o->Name();
}

TEST(Bot, LosesOnPurposeTheWayItIsAskedAndItsInputReplaysTheSame)
{
	BotLevel level(Level(kPlayer, Ground(0, -4, 30, 10) + R"(,
		{"template": "templates/person", "name": "Person1", "position": [0, 0, 8]},
		{"template": "templates/hazard", "name": "Spikes", "position": [-3, 0.5, 8]},
		{"template": "templates/finish", "position": [0, 0, 24]})"));
	level.bot.loseBy = RunForecast::End::Hazard;
	level.bot.loseAfter = 1;
	const LevelReport report = level.Play(15.0);
	EXPECT_FALSE(report.won);
	EXPECT_EQ(report.reason, loss::kHazard);
	EXPECT_EQ(report.launches, 2);

	// The recorded input, written as a script and read back, plays the same loss.
	InputScriptError error;
	const std::optional<std::vector<InputEvent>> script = ParseInputScript(InputScriptText(level.bot.Played()), error);
	ASSERT_TRUE(script.has_value()) << error.message;
	ASSERT_EQ(script->size(), level.bot.Played().size());
	for (size_t i = 0; i < script->size(); ++i)
	{
		EXPECT_EQ((*script)[i].frame, level.bot.Played()[i].frame) << "event " << i;
		EXPECT_EQ((*script)[i].kind, level.bot.Played()[i].kind) << "event " << i;
		EXPECT_NEAR((*script)[i].position.x, level.bot.Played()[i].position.x, 1e-3f) << "event " << i;
	}
	BotLevel again(Level(kPlayer, Ground(0, -4, 30, 10) + R"(,
		{"template": "templates/person", "name": "Person1", "position": [0, 0, 8]},
		{"template": "templates/hazard", "name": "Spikes", "position": [-3, 0.5, 8]},
		{"template": "templates/finish", "position": [0, 0, 24]})"));
	LevelPlayOptions options;
	options.script = &*script;
	std::vector<double> frameSeconds; // the benchmarks' timing of the play: one entry a frame
	options.frameSeconds = &frameSeconds;
	const LevelReport replay = PlayLevel(*again.world, *again.mainScene, options);
	EXPECT_EQ(replay.reason, loss::kHazard);
	EXPECT_EQ(replay.launches, 2);
	EXPECT_EQ(static_cast<int64_t>(frameSeconds.size()), replay.frames);
	EXPECT_GT(replay.startFrame, 0);
	EXPECT_LT(replay.startFrame, replay.frames);
}

TEST(HeadlessBot, OptionsAndTheirConflicts)
{
	std::string error;
	const auto o = ParseHeadlessArgs({"--bot", "--record", "play.txt", "--bot-lose", "zombie:2"}, error);
	ASSERT_TRUE(o.has_value()) << error;
	EXPECT_TRUE(o->bot);
	EXPECT_EQ(o->recordFile, "play.txt");
	EXPECT_EQ(o->botLose, "zombie");
	EXPECT_EQ(o->botLoseAfter, 2);

	struct Bad
	{
		std::vector<std::string> args;
		const char* says;
	};
	for (const Bad& b : {Bad{{"--bot", "--input", "x.txt"}, "cannot be combined"}, Bad{{"--record", "x.txt"}, "--record needs --bot"},
			 Bad{{"--bot-lose", "fall"}, "--bot-lose needs --bot"}, Bad{{"--bot", "--bot-lose", "boredom"}, "--bot-lose: expected"},
			 Bad{{"--bot", "--bot-lose", "fall:-1"}, "--bot-lose: expected"}})
	{
		EXPECT_FALSE(ParseHeadlessArgs(b.args, error).has_value()) << b.args.back();
		EXPECT_NE(error.find(b.says), std::string::npos) << error;
	}
}

TEST(HeadlessBot, PlaysTheShippedGameFromTheFirstLevelOnAndTracesItsDecisions)
{
	test::TempFolder folder;
	const test::ToolRun run = test::RunTool(RunHeadless, {"--bot", "--trace", "--seconds", "14", "--data-dir", (folder / "data").string()});
	ASSERT_EQ(run.status, kExitOk) << run.err;
	int aims = 0;
	int secondLevel = 0;
	for (const std::string& line : run.Lines())
	{
		const nlohmann::json e = nlohmann::json::parse(line);
		if (e["ev"] == "bot" && e["action"] == "aim")
			++aims;
		if (e["ev"] == "level" && e["level"] == 2)
			++secondLevel;
	}
	EXPECT_GE(aims, 4);
	EXPECT_EQ(secondLevel, 1) << "the bot won level 1 and went on";
}

} // namespace
} // namespace lineup
