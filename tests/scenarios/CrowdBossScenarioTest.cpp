// A crowd-mode boss fight on a hand-made level: the followers that run into the hero while they
// fight are not recruited again, so the power stays the number of fighters and the boss's hit
// points decide the fight.
#include "scenarios/support/LevelRun.h"

#include <string>

namespace lineup::scenario {
namespace {

// Three recruits (straight on, right, left), then a launch at the boss.
constexpr const char* kGatherAndFight = R"(1.2 go
2.0 down 540 1500
2.1 up 540 1500
3.2 down 540 1500
3.25 move 584 1500
3.3 up 584 1500
4.3 down 540 1500
4.35 move 419 1500
4.4 up 419 1500
5.4 down 540 1500
5.45 move 640 1500
5.5 up 640 1500
)";

TEST(CrowdBossScenario, FollowersRunningIntoTheHeroAreNotRecruitedAgainAndABossOfFiveWins)
{
	test::TempFolder folder;
	const auto content = ContentWith(folder, {{"levels/crowd_boss", TestLevel("crowd_boss")}}, {"levels/crowd_boss"});
	const LevelRun run = LevelRun::Play(content, "levels/crowd_boss", kGatherAndFight, 10.0f);
	const auto fight = run.Hero("fightIsStarted", true);
	ASSERT_TRUE(fight.has_value()) << "the hero reached the boss";
	EXPECT_EQ(run.HeroValues("currentPower"), (std::vector<json>{1, 2, 3, 4})) << "one per person, each once";
	// Four fighters against five hit points: 5 - 2, two fighters fall, 3 - 2, the last two fall.
	const auto lost = run.Hero("gameState", 2, *fight);
	EXPECT_TRUE(lost.has_value()) << "the boss wins";
	EXPECT_FALSE(run.Hero("gameState", 3).has_value());
	EXPECT_FALSE(run.First("pref").has_value()) << "nothing stored for a lost level";
}

} // namespace
} // namespace lineup::scenario
