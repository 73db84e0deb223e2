// Purpose-built small levels played through the headless runner: the boss fight's worked cases, the
// hazard ignored while the crowd attacks the boss, a contact that began before play, a second finish
// contact, and the stored level number that a boss win leaves alone.
#include "scenarios/support/LevelRun.h"

#include <map>
#include <string>

namespace lineup::scenario {
namespace {

/// Three people in a line ahead of a crowd-mode hero, then the boss with `hp` hit points and no
/// finish. The people stand still once recruited (their agents are off), so each is left where the
/// hero stood before it: the hero reaches the boss first and stands nearest to it.
std::string BossLine(int hp)
{
	return R"({"root": {"name": "BossLine", "children": [
		{"template": "templates/ground", "position": [0, -0.5, 15], "scale": [10, 1, 40]},
		{"template": "templates/player", "components": [{"type": "MainScript", "isCrowdMode": true}]},
		{"template": "templates/person", "name": "P1", "position": [0, 0, 5], "components": [{"type": "NavAgent", "enabled": false}]},
		{"template": "templates/person", "name": "P2", "position": [0, 0, 10], "components": [{"type": "NavAgent", "enabled": false}]},
		{"template": "templates/person", "name": "P3", "position": [0, 0, 15], "components": [{"type": "NavAgent", "enabled": false}]},
		{"template": "templates/boss", "position": [0, 0, 25], "rotation": [0, 180, 0], "components": [{"type": "NewHumanScript", "enemyHP": )" +
		std::to_string(hp) + R"(}]}
	]}})";
}

/// A crowd-mode hero alone, spikes across the way, the boss behind them with 2 hit points.
const char* kBossBehindSpikes = R"({"root": {"name": "BossBehindSpikes", "children": [
	{"template": "templates/ground", "position": [0, -0.5, 10], "scale": [12, 1, 30]},
	{"template": "templates/player", "components": [{"type": "MainScript", "isCrowdMode": true}]},
	{"template": "templates/hazard", "name": "Spikes", "position": [0, 0.5, 8], "scale": [10, 1, 0.6]},
	{"template": "templates/boss", "position": [0, 0, 16], "rotation": [0, 180, 0], "components": [{"type": "NewHumanScript", "enemyHP": 2}]}
]}})";

/// A person standing on the hero's start.
const char* kStartOnPerson = R"({"root": {"name": "StartOnPerson", "children": [
	{"template": "templates/ground", "position": [0, -0.5, 10], "scale": [10, 1, 30]},
	{"template": "templates/player"},
	{"template": "templates/person", "name": "Underfoot", "position": [0, 0, 0.1]},
	{"template": "templates/finish", "position": [0, 0, 15]}
]}})";

/// Two finish lines, the second overlapping the first one's finish point.
const char* kTwoFinishes = R"({"root": {"name": "TwoFinishes", "children": [
	{"template": "templates/ground", "position": [0, -0.5, 10], "scale": [10, 1, 30]},
	{"template": "templates/player"},
	{"template": "templates/finish", "name": "First", "position": [0, 0, 10]},
	{"template": "templates/finish", "name": "Second", "position": [0, 0, 10.6]}
]}})";

/// Three straight launches at the people, then one at the boss.
const char* kBossLineInput = "1.2 go\n2.0 down 540 1500\n2.1 up 540 1500\n2.8 down 540 1500\n2.9 up 540 1500\n"
							 "3.6 down 540 1500\n3.7 up 540 1500\n4.4 down 540 1500\n4.5 up 540 1500\n";
const char* kStraightRun = "1.2 go\n2.0 down 540 1500\n2.1 up 540 1500\n";

/// Steps of each countdown of the fight (0.25 s in steps of 0.02), and frames for `steps` of them.
constexpr int kBlowSteps = 13;
int64_t FramesForSteps(int steps) { return FramesOf(steps * 0.02); }

class PurposeBuilt : public testing::Test
{
public:
	PurposeBuilt()
		: content(ContentWith(folder,
			  {{"levels/test_boss4", BossLine(4)}, {"levels/test_boss5", BossLine(5)}, {"levels/test_spikes", kBossBehindSpikes},
				  {"levels/test_underfoot", kStartOnPerson}, {"levels/test_finishes", kTwoFinishes}},
			  {"levels/test_boss4", "levels/test_boss5", "levels/test_spikes", "levels/test_underfoot", "levels/test_finishes"}))
	{
	}

	test::TempFolder folder;
	std::filesystem::path content;
};

TEST_F(PurposeBuilt, BossOfFourHitPointsDiesAtTheSecondBlowOfTheHerosSide)
{
	const LevelRun run = LevelRun::Play(content, "levels/test_boss4", kBossLineInput, 8.0f);
	EXPECT_EQ(run.HeroValues("currentPower").back(), 4);
	const auto fight = run.Hero("fightIsStarted", true);
	ASSERT_TRUE(fight.has_value());
	// The boss's first blow (after one blow of each side) kills the hero, which stands nearest, and
	// the nearest follower; the followers fight on.
	const auto died = run.Hero("isDestroyed", true);
	ASSERT_TRUE(died.has_value());
	EXPECT_NEAR(static_cast<double>(*died - *fight), static_cast<double>(FramesForSteps(2 * kBlowSteps)), 2.0);
	const auto won = run.Hero("gameState", 3);
	ASSERT_TRUE(won.has_value());
	EXPECT_NEAR(static_cast<double>(*won - *fight), static_cast<double>(FramesForSteps(3 * kBlowSteps)), 2.0);
	EXPECT_FALSE(run.Hero("gameState", 2).has_value());
	EXPECT_EQ(run.end["followHumansList"], json({"P1", "P2"}));
	EXPECT_EQ(run.First("ui", {{"param", "isPassed"}, {"value", true}}), won);
}

TEST_F(PurposeBuilt, BossOfFiveHitPointsKillsBothRemainingFightersAndTheLevelFailsInTheNextStep)
{
	const LevelRun run = LevelRun::Play(content, "levels/test_boss5", kBossLineInput, 8.0f);
	const auto fight = run.Hero("fightIsStarted", true);
	ASSERT_TRUE(fight.has_value());
	const auto died = run.Hero("isDestroyed", true);
	ASSERT_TRUE(died.has_value());
	EXPECT_NEAR(static_cast<double>(*died - *fight), static_cast<double>(FramesForSteps(2 * kBlowSteps)), 2.0);
	// Blows at 1, 2, 3 and 4 countdowns: the boss's second blow finds two fighters, and 2 is not less
	// than 2.
	const auto over = run.Hero("fightIsStarted", false, *fight + 1);
	ASSERT_TRUE(over.has_value());
	EXPECT_NEAR(static_cast<double>(*over - *fight), static_cast<double>(FramesForSteps(4 * kBlowSteps)), 2.0);
	const auto failed = run.Hero("gameState", 2);
	ASSERT_TRUE(failed.has_value());
	EXPECT_GE(*failed, *over);
	EXPECT_LE(*failed - *over, 2) << "the next physics step";
	EXPECT_FALSE(run.Hero("gameState", 3).has_value());
	EXPECT_EQ(run.end["followHumansList"], json::array());
}

TEST_F(PurposeBuilt, ABossWinLeavesTheStoredLevelAndTheGoReplaysTheLevel)
{
	const LevelRun first = LevelRun::Play(content, "levels/test_boss4", kBossLineInput, 8.0f);
	const auto won = first.Hero("gameState", 3);
	ASSERT_TRUE(won.has_value());
	const LevelRun run = LevelRun::Play(content, "levels/test_boss4", WithGo(kBossLineInput, *won, 3.0), static_cast<float>(*won / kFramesPerSecond + 4.0));
	EXPECT_FALSE(run.First("pref", {{"key", "CurrentLevelQRT"}}).has_value()) << "only the finish raises the stored level";
	const auto go = run.First("go", {}, *won);
	ASSERT_TRUE(go.has_value());
	// The win is reported, with the level number that was stored: this one, which plays again.
	EXPECT_EQ(run.First("report", {{"name", "game_finished"}, {"won", true}, {"level", "1"}}), go);
	EXPECT_EQ(run.First("level", {{"level", 1}}, 1), go);
}

TEST_F(PurposeBuilt, TheHazardIsHarmlessWhileTheCrowdAttacksTheBoss)
{
	// Straight at the boss: the launch attacks it, the run crosses the spikes, one blow wins.
	const LevelRun attack = LevelRun::Play(content, "levels/test_spikes", kStraightRun, 5.0f);
	EXPECT_EQ(attack.end["isAttackingEnemy"], true);
	EXPECT_TRUE(attack.Hero("fightIsStarted", true).has_value());
	EXPECT_TRUE(attack.Hero("gameState", 3).has_value());
	EXPECT_FALSE(attack.Hero("isDestroyed", true).has_value());
	// Ten degrees off, the sweep misses the boss: a plain run, and the spikes kill.
	const LevelRun plain = LevelRun::Play(content, "levels/test_spikes", "1.2 go\n2.0 down 540 1500\n2.05 move 560 1500\n2.1 up 560 1500\n", 5.0f);
	EXPECT_EQ(plain.end["isAttackingEnemy"], false);
	const auto died = plain.Hero("isDestroyed", true);
	ASSERT_TRUE(died.has_value());
	EXPECT_NEAR(static_cast<double>(*died - FramesOf(2.1)), 8.0 / 10.0 * kFramesPerSecond, 6.0) << "at the spikes";
	EXPECT_TRUE(plain.Hero("gameState", 2).has_value());
}

TEST_F(PurposeBuilt, AContactThatBeganBeforePlayTakesEffectInTheFirstStepOfPlay)
{
	const LevelRun run = LevelRun::Play(content, "levels/test_underfoot", "1.2 go\n", 3.0f);
	const auto started = run.Hero("isStarted", true);
	ASSERT_TRUE(started.has_value());
	EXPECT_EQ(run.Hero("currentPower", 2), started) << "recruited in the step that starts the play";
}

TEST_F(PurposeBuilt, ASecondFinishContactDoesNothing)
{
	const LevelRun run = LevelRun::Play(content, "levels/test_finishes", kStraightRun, 8.0f);
	const auto finish = run.First("sound", {{"number", 4}});
	ASSERT_TRUE(finish.has_value());
	// The hero stands in both finish volumes from its win run on: still one finish.
	EXPECT_EQ(run.All("sound", {{"number", 4}}).size(), 1u);
	EXPECT_EQ(run.All("pref", {{"key", "CurrentLevelQRT"}}).size(), 1u);
	EXPECT_EQ(run.All("ui", {{"param", "isPassed"}, {"value", true}}).size(), 1u);
	EXPECT_EQ(run.HeroValues("isWinRunning"), json({false, true, false}).get<std::vector<json>>());
	EXPECT_EQ(run.end["winPos"], json({0.0, 0.0, 10.0}));
}

} // namespace
} // namespace lineup::scenario
