// The trace's watch option over a retry of a hand-made level: the old level's watched objects are
// reported destroyed and the new level's created, each with its own id, in the frame of the change.
#include "scenarios/support/LevelRun.h"

#include <string>

namespace lineup::scenario {
namespace {

TEST(TraceWatchScenario, ARetryDestroysTheWatchedObjectsAndCreatesTheirSuccessors)
{
	test::TempFolder folder;
	const auto content = ContentWith(folder, {{"levels/fail_at_once", TestLevel("fail_at_once")}}, {"levels/fail_at_once"});
	const LevelRun run = LevelRun::Play(content, "levels/fail_at_once", "2.2 go\n", 3.0f,
		{"--trace-watch", "tag:Ball", "--trace-watch", "name:Resting", "--trace-watch", "field:MainScript.gameState", "--trace-watch",
			"field:LoseColliderScript.isActive"});
	const auto go = run.First("go");
	ASSERT_TRUE(go.has_value());

	const std::vector<json> heroes = run.All("watch", {{"what", "created"}, {"tag", "Ball"}});
	ASSERT_EQ(heroes.size(), 2u) << "the first hero and the retry's";
	EXPECT_EQ(heroes[0]["frame"], 0);
	EXPECT_EQ(heroes[1]["frame"], *go);
	EXPECT_NE(heroes[0]["id"], heroes[1]["id"]);
	const std::vector<json> gone = run.All("watch", {{"what", "destroyed"}, {"id", heroes[0]["id"]}});
	ASSERT_EQ(gone.size(), 1u);
	EXPECT_EQ(gone[0]["frame"], *go) << "gone at the end of the frame of the change";

	// Each hero's state as its own field events: 1 at creation, then 2 when the trigger fails it.
	for (const json& hero : heroes)
	{
		const std::vector<json> states = run.All("watch", {{"what", "field"}, {"id", hero["id"]}, {"field", "MainScript.gameState"}});
		ASSERT_EQ(states.size(), 2u) << hero.dump();
		EXPECT_EQ(states[0]["value"], 1);
		EXPECT_EQ(states[1]["value"], 2);
		EXPECT_EQ(run.Hero("gameState", 2, hero["frame"].get<int64_t>()), states[1]["frame"].get<int64_t>());
	}
	// The resting trigger fires once in each level.
	const std::vector<json> fired = run.All("watch", {{"what", "field"}, {"field", "LoseColliderScript.isActive"}, {"value", false}});
	EXPECT_EQ(fired.size(), 2u);
	EXPECT_EQ(run.All("watch", {{"what", "created"}, {"object", "Resting"}}).size(), 2u);
}

} // namespace
} // namespace lineup::scenario
