// Hand-made levels played through the headless runner for the level flow: quick taps around a retry
// never leave the game where no go-on action is accepted.
#include "scenarios/support/LevelRun.h"

#include <string>

namespace lineup::scenario {
namespace {

TEST(LevelFlowScenario, AQuickSecondTapAfterARetryNeverLocksTheLevel)
{
	test::TempFolder folder;
	const auto content = ContentWith(folder, {{"levels/fail_at_once", TestLevel("fail_at_once")}}, {"levels/fail_at_once"});
	// The hero fails in its first step; the retry at 2.2 s brings a hero that fails at once too, and the
	// tap at 2.5 s falls inside the restart lock. Later taps must still retry.
	const LevelRun run = LevelRun::Play(content, "levels/fail_at_once", "2.2 go\n2.5 go\n4.0 go\n5.0 go\n", 6.0f);
	const std::vector<json> goes = run.All("go");
	ASSERT_EQ(goes.size(), 4u);
	const std::vector<json> levels = run.All("level");
	ASSERT_GE(levels.size(), 2u);
	EXPECT_EQ(levels[1]["frame"], goes[0]["frame"]) << "the retry at 2.2 s";
	ASSERT_EQ(levels.size(), 3u) << "one of the taps after the lock retries again";
	const int64_t third = levels[2]["frame"].get<int64_t>();
	EXPECT_TRUE(third == goes[2]["frame"] || third == goes[3]["frame"]);
	// Each accepted tap ends exactly one level: one game-finished report per retry, none for the
	// tap inside the lock.
	EXPECT_EQ(run.All("report", {{"name", "game_finished"}}).size(), 2u);
	const auto refail = run.Hero("gameState", 2, third + 1);
	EXPECT_TRUE(refail.has_value()) << "the third hero is in play and fails again";
}

} // namespace
} // namespace lineup::scenario
