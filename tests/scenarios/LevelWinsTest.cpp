// Every mode level of the shipped content played to a win by its kept input script, through the
// headless runner: the launch, each recruit, the finish (sound 4, the stored level raised, the level
// ended), the passed screen, and after a go-on action past the win block the game-finished report,
// the next level and its hero starting by itself.
#include "scenarios/support/LevelRun.h"

#include <optional>
#include <string>
#include <vector>

namespace lineup::scenario {
namespace {

/// The hero's default win block, seconds.
constexpr double kWinBlockTime = 2.0;

struct WinCase
{
	const char* level; ///< template name under levels/, and the kept input's name
	std::vector<int> powers; ///< the hero's currentPower as traced, recruit by recruit
};
void PrintTo(const WinCase& c, std::ostream* os) { *os << c.level; }

class LevelWin : public testing::TestWithParam<WinCase>
{
public:
	static std::string Template(const WinCase& c) { return std::string("levels/") + c.level; }
};

TEST_P(LevelWin, TheKeptInputWinsAtTheFinishAndTheNextLevelStartsBySelf)
{
	const WinCase& c = GetParam();
	const std::string script = KeptInput(c.level);
	const LevelRun run = LevelRun::Play(RepoContent(), Template(c), script, 14.0f);
	ASSERT_GT(run.number, 0);
	const int n = run.number;

	const auto started = run.Hero("isStarted", true);
	ASSERT_TRUE(started.has_value());
	const auto launch = run.Hero("isHeroMoving", true, *started);
	ASSERT_TRUE(launch.has_value()) << "the first release launches";
	std::vector<int> powers;
	for (const json& v : run.HeroValues("currentPower"))
		powers.push_back(v.get<int>());
	EXPECT_EQ(powers, c.powers);

	// The finish: all in one frame.
	const auto finish = run.First("sound", {{"number", 4}});
	ASSERT_TRUE(finish.has_value()) << "the finish plays sound 4";
	EXPECT_EQ(run.All("sound", {{"number", 4}}).size(), 1u);
	EXPECT_EQ(run.First("pref", {{"key", "CurrentLevelQRT"}}), finish);
	EXPECT_EQ(run.First("pref", {{"key", "CurrentLevelQRT"}, {"value", n + 1}}), finish);
	EXPECT_EQ(run.All("pref", {{"key", "CurrentLevelQRT"}}).size(), 1u);
	EXPECT_EQ(run.Hero("isGameEnded", true), finish);
	EXPECT_EQ(run.Hero("isWinRunning", true, *finish), finish);

	// The run onto the finish point ends in the win: passed screen and play pulse together.
	const auto arrived = run.Hero("isWinRunning", false, *finish + 1);
	ASSERT_TRUE(arrived.has_value());
	EXPECT_LE(*arrived - *finish, FramesOf(1.0)) << "the finish point is near the finish line";
	// The passed screen and the play pulse rise together at the win, and are up when the hero stands
	// on the finish point: they rise there, or (a boss beaten on the finish line) as the boss falls
	// just before, and stay up through the run over the line.
	const auto won = run.Hero("gameState", 3);
	ASSERT_TRUE(won.has_value());
	if (!run.Hero("fightIsStarted", true).has_value())
	{
		EXPECT_EQ(won, arrived);
	}
	EXPECT_LE(*arrived - *won, FramesOf(0.1));
	for (const char* param : {"isPassed", "isButtonPlay"})
	{
		std::optional<json> last;
		for (const json& e : run.All("ui", {{"param", param}}))
			if (e["frame"].get<int64_t>() <= *arrived)
				last = e;
		ASSERT_TRUE(last.has_value()) << param;
		EXPECT_EQ((*last)["frame"], *won) << param;
		EXPECT_EQ((*last)["value"], true) << param;
	}
	EXPECT_EQ(run.All("ui", {{"param", "isPassed"}, {"value", true}}).size(), 1u);
	EXPECT_EQ(run.HeroValues("gameState").back(), 3);
	EXPECT_FALSE(run.First("report", {{"name", "game_finished"}}).has_value());

	// A go-on action inside the win block is ignored; one after it moves on.
	const std::string more = WithGo(WithGo(script, *arrived, 1.0), *arrived, kWinBlockTime + 0.2);
	const LevelRun next = LevelRun::Play(RepoContent(), Template(c), more, static_cast<float>(*arrived / kFramesPerSecond + 3.5));
	const std::vector<json> goes = next.All("go");
	ASSERT_EQ(goes.size(), 3u);
	const int64_t go = goes[2]["frame"].get<int64_t>();
	const auto finished = next.First("report", {{"name", "game_finished"}});
	ASSERT_TRUE(finished.has_value());
	EXPECT_EQ(finished, go) << "not at the go inside the block";
	EXPECT_EQ(next.First("report", {{"name", "game_finished"}, {"won", true}, {"level", std::to_string(n + 1)}}), go);
	EXPECT_EQ(next.First("level", {{"level", n + 1}}), go);
	const auto reported = next.First("report", {{"name", "game_started"}, {"level", std::to_string(n + 1)}});
	ASSERT_TRUE(reported.has_value());
	EXPECT_LE(*reported - go, 1);
	// 0.15 s after the level change the new hero is reset and restarted; it plays 0.03 s later.
	const auto newHero = next.Hero("isStarted", true, go + 1);
	ASSERT_TRUE(newHero.has_value()) << "the new hero starts without input";
	EXPECT_GE(*newHero - go, FramesOf(0.15));
	EXPECT_LE(*newHero - go, FramesOf(0.15 + 0.03) + 2);
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelWin,
	testing::Values(WinCase{"level01", {1, 2, 3, 4}}, WinCase{"level02", {1, 2, 3, 4, 5}}, WinCase{"level03", {1, 2, 3, 4, 5}},
		WinCase{"single_file", {1, 2, 3, 4, 5}}, WinCase{"crowd_zombies", {1, 2, 3, 4, 5}},
		// Numbers mode adds each absorbed power: 1, 2 and then the Four, equal to the hero's 4.
		WinCase{"numbers", {1, 2, 4, 8}},
		WinCase{"boss_fight", {1, 2, 3, 4, 5, 6}}, WinCase{"arrow_travel", {1, 2, 3, 4}}),
	[](const testing::TestParamInfo<WinCase>& info) { return info.param.level; });

// ---- What each level shows on the way ------------------------------------------------------------

TEST(LevelWinDetails, SingleFileGroupsLineUpAndOneTradesItselfForTheSleepingZombie)
{
	const LevelRun run = LevelRun::Play(RepoContent(), "levels/single_file", KeptInput("single_file"), 9.0f);
	ASSERT_TRUE(run.end.is_object());
	// Three groups were taken over; the first of the line brushed the zombie the hero ran past.
	EXPECT_EQ(run.end["snakesList"].size(), 2u);
	EXPECT_FALSE(run.Hero("isDestroyed", true).has_value());
}

TEST(LevelWinDetails, CrowdZombiesDieOnTheSpikesWhileTheCrowdFollows)
{
	const LevelRun run = LevelRun::Play(RepoContent(), "levels/crowd_zombies", KeptInput("crowd_zombies"), 9.0f);
	ASSERT_TRUE(run.end.is_object());
	EXPECT_EQ(run.end["followHumansList"], json({"Person1", "Person2", "Person3", "Person4"}));
	// The two beyond the spikes woke, registered once and are gone; the guard by the corner, away from
	// the way to the finish, never woke.
	EXPECT_EQ(run.end["zombiesList"], json({nullptr, nullptr}));
}

TEST(LevelWinDetails, TheBossStrikesBackFallsOnTheFinishLineAndTheWonFightEndsTheLevelWithOnePassedScreen)
{
	const LevelRun run = LevelRun::Play(RepoContent(), "levels/boss_fight", KeptInput("boss_fight"), 14.0f,
		{"--trace-watch", "tag:Ball", "--trace-watch", "field:MainScript.followHumansList"});
	const auto fight = run.Hero("fightIsStarted", true);
	const auto bossBeaten = run.Hero("fightIsStarted", false, fight.value_or(0) + 1);
	const auto finish = run.First("sound", {{"number", 4}});
	ASSERT_TRUE(fight && bossBeaten && finish);
	// The boss of four hit points survives the first blow and kills the two followers nearest to it;
	// the crowd ran up behind the hero, so the hero lives.
	std::vector<size_t> sides;
	for (const json& e : run.All("watch", {{"what", "field"}, {"field", "MainScript.followHumansList"}}))
		if (e["frame"].get<int64_t>() <= *bossBeaten)
			sides.push_back(e["value"].size());
	ASSERT_GE(sides.size(), 2u);
	EXPECT_EQ(sides[sides.size() - 2], 5u) << "the crowd that reached the boss";
	EXPECT_EQ(sides.back(), 3u) << "after the boss's one blow";
	EXPECT_EQ(run.Hero("gameState", 3), bossBeaten) << "the won fight is the win";
	// The hero runs on from the fight over the line at once: the finish within the passed screen's pulse.
	EXPECT_GT(*finish, *bossBeaten);
	EXPECT_LE(*finish - *bossBeaten, FramesOf(0.1));
	EXPECT_EQ(run.First("pref", {{"key", "CurrentLevelQRT"}, {"value", run.number + 1}}), finish);
	EXPECT_EQ(run.All("ui", {{"param", "isPassed"}, {"value", true}}).size(), 1u) << "one passed screen";
	EXPECT_EQ(run.First("ui", {{"param", "isPassed"}, {"value", true}}), bossBeaten);
	EXPECT_FALSE(run.Hero("isDestroyed", true).has_value());
}

TEST(LevelWinDetails, ArrowTravelTurnsBeforeTheLaunchAndStepsUp)
{
	const LevelRun run = LevelRun::Play(RepoContent(), "levels/arrow_travel", KeptInput("arrow_travel"), 9.0f);
	// The release at 2.1 s starts a turn of 20.5 degrees at 25 degrees a second; the run follows it.
	const auto launch = run.Hero("isHeroMoving", true);
	ASSERT_TRUE(launch.has_value());
	EXPECT_NEAR(static_cast<double>(*launch - FramesOf(2.1)), 20.56 / 25.0 * kFramesPerSecond, 2.0);
	// The step up lifts the hero by 0.3 once, with its one log line (reference distance; new one).
	const std::vector<json> logs = run.All("log");
	ASSERT_EQ(logs.size(), 1u);
	const std::string text = logs[0]["text"];
	const size_t semi = text.find(';');
	ASSERT_NE(semi, std::string::npos);
	EXPECT_NEAR(std::stod(text.substr(0, semi)) - std::stod(text.substr(semi + 1)), 0.3, 1e-4);
}

} // namespace
} // namespace lineup::scenario
