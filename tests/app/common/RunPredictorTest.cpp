// The bot's foresight against the game itself: for straight runs over gaps, steps, walls, hazards,
// zombies and stronger people, the end it foresees is the end the hero meets when launched that
// way; the fight rule's worked cases; a scripted mover's track step by step.
#include "app/common/BotLevel.h"
#include "app/common/BotView.h"
#include "app/common/LevelOutcome.h"
#include "app/common/MoverTrack.h"
#include "app/common/RunPredictor.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/building/MovingScript.h"
#include "game/support/GameFixture.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

using test::Ground;

struct RunCase
{
	const char* name;
	const char* player; ///< extra MainScript fields and children of the player node, JSON
	std::string rest;   ///< the level's other objects
	RunForecast::End expected;
};
// Names the case in test names (its bytes would otherwise print, padding included).
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

std::string Player(const char* extra)
{
	return std::string(R"({"template": "templates/player", "name": "Player")") + extra + "}";
}

/// What the level outcome reports for a run that ends this way.
std::string ReasonOf(RunForecast::End e)
{
	switch (e)
	{
	case RunForecast::End::Fall: return loss::kFall;
	case RunForecast::End::Hazard: return loss::kHazard;
	case RunForecast::End::Zombie: return loss::kZombie;
	case RunForecast::End::Stronger: return loss::kStronger;
	case RunForecast::End::Tripped: return loss::kFailTrigger;
	default: return "";
	}
}

class StraightRun : public testing::TestWithParam<RunCase>
{
};

TEST_P(StraightRun, ForeseenEndIsTheEndTheHeroMeets)
{
	const RunCase& c = GetParam();
	const std::string level = R"({"title": "Run", "description": "A straight run.", "root": {"name": "Test", "children": [)" + Player(c.player) + ", "
		+ c.rest + "]}}";

	// The launch the bot would foresee, from the hero standing in play...
	test::BotLevel look(level);
	look.Start();
	look.world->input().BeginFrame();
	look.world->input().Go();
	for (int f = 0; f < 120; ++f)
	{
		if (f == 80)
			look.world->input().Go();
		look.world->Frame(1.0f / 60.0f);
		look.world->input().BeginFrame();
	}
	ASSERT_NE(look.Hero(), nullptr);
	ASSERT_TRUE(look.Hero()->isStarted);
	const BotView view = Look(*look.world, nullptr, 0.0f);
	const RunForecast forecast = RunPredictor(view, look.world->physics()).Launch(0.0f, 0.0f, false).run;
	EXPECT_EQ(RunForecast::NameOf(forecast.end), std::string(RunForecast::NameOf(c.expected)));

	// ...and the same launch played: a press and a release with no drag.
	test::BotLevel play(level);
	InputScriptError error;
	const auto script = ParseInputScript("1.3 go\n2.0 down 540 1440\n2.05 up 540 1440\n", error);
	ASSERT_TRUE(script.has_value()) << error.message;
	LevelPlayOptions options;
	options.script = &*script;
	options.maxSeconds = 12.0;
	const LevelReport report = PlayLevel(*play.world, *play.mainScene, options);
	if (c.expected == RunForecast::End::Finish)
		EXPECT_TRUE(report.won) << report.reason;
	else if (c.expected == RunForecast::End::Recruit)
		EXPECT_EQ(report.recruits, 1);
	else
		EXPECT_EQ(report.reason, ReasonOf(c.expected));
}

const std::string kFinish = R"({"template": "templates/finish", "position": [0, 0, 24]})";

INSTANTIATE_TEST_SUITE_P(Runs, StraightRun,
	testing::Values(RunCase{"OverAShortGap", "", Ground(0, -4, 8, 8) + ", " + Ground(0, 11, 30, 8) + ", " + kFinish, RunForecast::End::Finish},
		RunCase{"IntoAWideGap", "", Ground(0, -4, 8, 8) + ", " + Ground(0, 22, 30, 8) + ", " + kFinish, RunForecast::End::Fall},
		RunCase{"UpAStep", "", Ground(0, -4, 10, 8) + ", " + Ground(0, 10, 30, 8, 0.4f) + R"(, {"template": "templates/finish", "position": [0, 0.4, 24]})",
			RunForecast::End::Finish},
		RunCase{"IntoSpikes", "", Ground(0, -4, 30, 8) + R"(, {"template": "templates/hazard", "position": [0, 0.5, 9]}, )" + kFinish,
			RunForecast::End::Hazard},
		RunCase{"IntoAZombie", "", Ground(0, -4, 30, 8) + R"(, {"template": "templates/zombie", "position": [0, 0, 9], "rotation": [0, 180, 0]}, )" + kFinish,
			RunForecast::End::Zombie},
		RunCase{"ChestIntoAWall", R"(, "children": [{"template": "templates/fail_trigger", "position": [0, 0.8, 0.2], "scale": [0.4, 0.3, 0.3]}])",
			Ground(0, -4, 30, 8) + R"(, {"template": "templates/ground", "position": [0, 1, 9], "scale": [3, 2, 1]}, )" + kFinish, RunForecast::End::Tripped},
		RunCase{"AtAStrongerPerson", R"(, "components": [{"type": "MainScript", "isNumbersMode": true}])",
			Ground(0, -4, 30, 8) + R"(, {"template": "templates/person", "position": [0, 0, 9], "components": [{"type": "NewHumanScript", "power": 2}]}, )" + kFinish,
			RunForecast::End::Stronger},
		RunCase{"AtAPerson", "", Ground(0, -4, 30, 8) + R"(, {"template": "templates/person", "position": [0, 0, 9]}, )" + kFinish, RunForecast::End::Recruit}),
	[](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST(FightIsWon, TheSideMustOutlastEveryBlowOfTheBoss)
{
	struct Case
	{
		int hitPoints, bossAttack, side;
		bool won;
	};
	// Four fighters beat four hit points at two a blow; against five, the second blow of the boss
	// takes both fighters left. A side of one wins only at its first blow.
	for (const Case& c : {Case{4, 2, 4, true}, Case{5, 2, 4, false}, Case{2, 2, 1, true}, Case{3, 2, 1, false}, Case{10, 2, 9, true},
			 Case{10, 2, 8, false}, Case{6, 3, 4, true}, Case{4, 0, 10, false}})
		EXPECT_EQ(RunPredictor::FightIsWon(c.hitPoints, c.bossAttack, c.side), c.won)
			<< c.hitPoints << " hit points, " << c.bossAttack << " a blow, " << c.side << " fighters";
}

TEST(MoverTrack, FollowsTheMoverStepByStepThroughPausesAndTheWrap)
{
	GameFixture game;
	// Three legs, pauses of different lengths and a last destination other than the base: the wrap
	// jumps back and the first leg is worked out from the last destination.
	const Template* t = game.LoadText("test/mover", R"({"root": {"name": "Mover", "components": [{"type": "MovingScript",
		"destinations": [[2, 0, 0], [2, 1, 3], [1, 0, 1]], "times": [0.5, 0.3, 0.7], "delays": [0.1, 0.26, 0.05]}]}})");
	ASSERT_NE(t, nullptr);
	GameObject& mover = game.Spawn(*t, Vec3(1.0f, 0.0f, -2.0f));
	const float step = game.world->time().FixedDeltaTime();
	for (int i = 0; i < 37; ++i)
		game.world->Frame(step);
	MovingScript* script = mover.GetComponent<MovingScript>();
	ASSERT_NE(script, nullptr);
	const std::vector<Vec3> track = MoverTrack(*script, step, 200);
	ASSERT_EQ(track.size(), 201u);
	const Vec3 start = mover.transform().Position();
	for (int k = 1; k <= 200; ++k)
	{
		game.world->Frame(step);
		const Vec3 offset = mover.transform().Position() - start;
		ASSERT_NEAR(track[static_cast<size_t>(k)].x, offset.x, 1e-4f) << "step " << k;
		ASSERT_NEAR(track[static_cast<size_t>(k)].y, offset.y, 1e-4f) << "step " << k;
		ASSERT_NEAR(track[static_cast<size_t>(k)].z, offset.z, 1e-4f) << "step " << k;
	}
}

} // namespace
} // namespace lineup
