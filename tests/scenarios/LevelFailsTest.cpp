// Shipped levels lost on purpose, through the headless runner: death by a zombie, a hazard, a fail
// trigger, a stronger person and a fall, the fail `failTime` after a death with followers left (at
// once without them or for a fall), the failed screen one second after the fail, and the go-on
// action that replays the same level.
#include "scenarios/support/LevelRun.h"

#include <map>
#include <string>

namespace lineup::scenario {
namespace {

/// The hero's countdowns of 1 s count down in 51 physics steps of 0.02 s: 61 or 62 frames.
constexpr int64_t kOneSecondMin = 60;
constexpr int64_t kOneSecondMax = 63;

struct FailCase
{
	const char* name;
	const char* level;
	/// Launches after the go; each line "TIME down/move/up X Y" as in a kept input script.
	const char* launches;
	/// A death sets isDestroyed (all but the fall).
	bool dies;
	/// Followers are left at the death, so the fail waits for the one-second countdown.
	bool countdown;
};
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class LevelFail : public testing::TestWithParam<FailCase>
{
};

TEST_P(LevelFail, DeathFailTheFailedScreenAndTheRetryOfTheSameLevel)
{
	const FailCase& c = GetParam();
	const std::string level = std::string("levels/") + c.level;
	const std::string script = std::string("1.2 go\n") + c.launches;
	const LevelRun run = LevelRun::Play(RepoContent(), level, script, 12.0f);
	const int n = run.number;

	const auto failed = run.Hero("gameState", 2);
	ASSERT_TRUE(failed.has_value()) << "the level is lost";
	EXPECT_EQ(run.Hero("isGameEnded", true), failed);
	EXPECT_FALSE(run.First("sound", {{"number", 4}}).has_value());
	EXPECT_FALSE(run.First("pref", {{"key", "CurrentLevelQRT"}}).has_value()) << "a lost level stores no level number";
	const auto died = run.Hero("isDestroyed", true);
	EXPECT_EQ(died.has_value(), c.dies);
	if (died)
	{
		if (c.countdown)
		{
			EXPECT_GE(*failed - *died, kOneSecondMin);
			EXPECT_LE(*failed - *died, kOneSecondMax);
		}
		else
			EXPECT_LE(*failed - *died, 2) << "no follower left: the next physics step fails";
	}

	// Each cause of death plays its own sound, in the frame of the death (of the fail for a fall).
	static const std::map<std::string, int> kCauseSound = {{"Zombie", 12}, {"Hazard", 13}, {"FailTrigger", 16}, {"StrongerPerson", 14}, {"Fall", 11}};
	const int causeSound = kCauseSound.at(c.name);
	EXPECT_EQ(run.First("sound", {{"number", causeSound}}), died ? died : failed);
	EXPECT_EQ(run.All("sound", {{"number", causeSound}}).size(), 1u);
	for (const auto& [other, number] : kCauseSound)
		if (number != causeSound)
		{
			EXPECT_FALSE(run.First("sound", {{"number", number}}).has_value()) << "no sound of " << other;
		}

	const auto screen = run.First("ui", {{"param", "isFail"}, {"value", true}});
	ASSERT_TRUE(screen.has_value()) << "the failed screen";
	EXPECT_EQ(run.First("sound", {{"number", 6}}), screen) << "the failed screen sounds as it shows";
	EXPECT_GE(*screen - *failed, kOneSecondMin);
	EXPECT_LE(*screen - *failed, kOneSecondMax);

	// After the fail screen, go-on actions are blocked for one second; then the level is replayed.
	const std::string retry = WithGo(WithGo(script, *screen, 0.5), *screen, 1.2);
	const LevelRun again = LevelRun::Play(RepoContent(), level, retry, static_cast<float>(*screen / kFramesPerSecond + 2.0));
	const std::vector<json> goes = again.All("go");
	ASSERT_EQ(goes.size(), 3u);
	const int64_t go = goes[2]["frame"].get<int64_t>();
	EXPECT_EQ(again.First("report", {{"name", "game_finished"}}), go) << "not at the go inside the block";
	EXPECT_EQ(again.First("report", {{"name", "game_finished"}, {"won", false}, {"level", std::to_string(n)}}), go);
	EXPECT_EQ(again.First("level", {{"level", n}}, 1), go) << "the same level again";
	const auto newHero = again.Hero("isStarted", true, go + 1);
	ASSERT_TRUE(newHero.has_value());
	EXPECT_LE(*newHero - go, FramesOf(0.15 + 0.03) + 2);
}

INSTANTIATE_TEST_SUITE_P(Deaths, LevelFail,
	testing::Values(
		// Crowd mode: three recruits, then a run left at the guard zombie by the corner.
		FailCase{"Zombie", "crowd_zombies",
			"2.0 down 540 1500\n2.1 up 540 1500\n"
			"3.2 down 540 1500\n3.25 move 494 1500\n3.3 up 494 1500\n"
			"4.5 down 540 1500\n4.55 move 658 1500\n4.6 up 658 1500\n"
			"7.0 down 540 1500\n7.05 move 387 1500\n7.1 up 387 1500\n",
			true, true},
		// Crowd mode: one recruit, then a run into the right-hand spikes.
		FailCase{"Hazard", "crowd_zombies", "2.0 down 540 1500\n2.1 up 540 1500\n3.2 down 540 1500\n3.25 move 632 1500\n3.3 up 632 1500\n", true,
			true},
		// Crowd mode and arrow aiming: two recruits, then a turn left and a run into the block, which
		// the fail trigger at the hero's chest touches.
		FailCase{"FailTrigger", "arrow_travel",
			"2.0 down 540 1500\n2.05 move 499 1500\n2.1 up 499 1500\n4.0 down 540 1500\n4.1 up 540 1500\n"
			"5.4 down 540 1500\n5.45 move 423 1500\n5.5 up 423 1500\n",
			true, true},
		// Numbers mode: the One, then the Five, stronger than the hero's 2.
		FailCase{"StrongerPerson", "numbers", "2.0 down 540 1500\n2.1 up 540 1500\n3.2 down 540 1500\n3.25 move 494 1500\n3.3 up 494 1500\n",
			true, false},
		// A run off the side of the track: the hero jumps the edge and falls.
		FailCase{"Fall", "level01", "2.0 down 540 1500\n2.05 move 680 1500\n2.1 up 680 1500\n", false, false}),
	[](const testing::TestParamInfo<FailCase>& info) { return info.param.name; });

TEST(LevelFailDetails, AStrongerPersonLeavesThePowerAsItWas)
{
	const LevelRun run = LevelRun::Play(RepoContent(), "levels/numbers",
		"1.2 go\n2.0 down 540 1500\n2.1 up 540 1500\n3.2 down 540 1500\n3.25 move 494 1500\n3.3 up 494 1500\n", 5.0f);
	EXPECT_EQ(run.HeroValues("currentPower"), json({1, 2}).get<std::vector<json>>());
	EXPECT_EQ(run.end["failTimer"], 0.0) << "this death has no countdown";
}

} // namespace
} // namespace lineup::scenario
