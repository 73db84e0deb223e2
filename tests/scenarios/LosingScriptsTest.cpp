// Every level of the campaign keeps a losing script, tests/scenarios/losing/<level>.txt: input that
// fails the level in the way its first lines name ("# expect: zombie"). Each is played on its level
// alone, as lineup-kit levels --input plays it, and must lose for exactly that reason.
#include "app/common/GameContent.h"
#include "app/common/LevelPlay.h"
#include "engine/core/World.h"
#include "engine/platform/InputScript.h"
#include "game/common/Tags.h"
#include "game/hero/MainScript.h"
#include "scenarios/support/LevelRun.h"
#include "support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <algorithm>
#include <vector>

namespace lineup {
namespace {

const std::filesystem::path kContent = std::filesystem::path(LINEUP_SOURCE_DIR) / "content";
const std::filesystem::path kScripts = std::filesystem::path(LINEUP_SOURCE_DIR) / "tests" / "scenarios" / "losing";

/// The text after "# expect:" in a script, trimmed; empty when there is none.
std::string ExpectedReason(const std::string& script)
{
	const std::string key = "# expect:";
	const size_t at = script.find(key);
	if (at == std::string::npos)
		return {};
	const size_t end = script.find('\n', at);
	std::string reason = script.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
	reason.erase(0, reason.find_first_not_of(' '));
	reason.erase(reason.find_last_not_of(" \r") + 1);
	return reason;
}

struct LevelCase
{
	int number;
	std::string templateName;
	std::string Stem() const { return std::filesystem::path(templateName).filename().string(); }
};

void PrintTo(const LevelCase& c, std::ostream* os)
{
	*os << "level " << c.number << " (" << c.templateName << ")";
}

std::vector<LevelCase> Cases()
{
	std::vector<LevelCase> cases;
	const std::vector<std::string> levels = scenario::CampaignTemplates(kContent);
	for (size_t i = 0; i < levels.size(); ++i)
		cases.push_back({static_cast<int>(i) + 1, levels[i]});
	return cases;
}

class LosingScript : public testing::TestWithParam<LevelCase>
{
public:
	static GameContent& Content() { return *content; }
	static const Template* MainScene() { return mainScene; }

protected:
	static void SetUpTestSuite()
	{
		LoadErrors errors;
		content = GameContent::Load(kContent, errors);
		ASSERT_NE(content, nullptr);
		ASSERT_TRUE(errors.Empty()) << errors.ToString();
		mainScene = content->Library().Load(content->Project().mainScene, errors);
		ASSERT_NE(mainScene, nullptr) << errors.ToString();
	}
	static void TearDownTestSuite() { content.reset(); }

	static std::unique_ptr<GameContent> content;
	static const Template* mainScene;
};

std::unique_ptr<GameContent> LosingScript::content;
const Template* LosingScript::mainScene = nullptr;

TEST_P(LosingScript, LosesTheLevelTheWayItSays)
{
	const LevelCase& c = GetParam();
	const std::filesystem::path file = kScripts / (c.Stem() + ".txt");
	ASSERT_TRUE(std::filesystem::exists(file)) << c.templateName << " has no losing script " << file;
	const std::string text = test::TempFolder::Read(file);
	const std::string expected = ExpectedReason(text);
	ASSERT_FALSE(expected.empty()) << file << " names no '# expect:' reason";
	InputScriptError error;
	const std::optional<std::vector<InputEvent>> script = ParseInputScript(text, error);
	ASSERT_TRUE(script.has_value()) << file << ": " << error.message;
	ASSERT_NE(mainScene, nullptr);

	World world(content->Project(), 1);
	world.SetTemplates(&content->Library());
	world.SetLogToStderr(false);
	LevelPlayOptions options;
	options.level = c.number;
	options.script = &*script;
	options.maxSeconds = 60.0;
	const LevelReport report = PlayLevel(world, *mainScene, options);

	EXPECT_EQ(report.templateName, c.templateName);
	EXPECT_FALSE(report.won);
	EXPECT_EQ(report.reason, expected);
	EXPECT_GE(report.launches, 1) << "a loss with no launch tests nothing of the level";
}

/// How the fight of one play went: the hero's side (the hero, if alive, and its followers) when the
/// boss was touched and when the fight ended, and whether the hero lived through it.
struct FightSeen
{
	int sideAtStart = -1;
	int sideAtEnd = -1;
	bool heroAliveAtEnd = false;
};

FightSeen PlayAndWatchTheFight(LevelPlayOptions options, LevelReport& report)
{
	FightSeen seen;
	bool fighting = false;
	options.afterFrame = [&](World& world, const LevelOutcome&, int64_t) {
		const GameObject* ball = world.scene().FindWithTag(tags::Ball());
		const MainScript* hero = ball == nullptr ? nullptr : ball->GetComponent<MainScript>();
		if (hero == nullptr)
			return;
		const int side = static_cast<int>(hero->FollowHumansList().size()) + (hero->IsDestroyed() ? 0 : 1);
		if (hero->FightIsStarted() && !fighting && seen.sideAtStart < 0)
			seen.sideAtStart = side;
		if (!hero->FightIsStarted() && fighting)
		{
			seen.sideAtEnd = side;
			seen.heroAliveAtEnd = !hero->IsDestroyed();
		}
		fighting = hero->FightIsStarted();
	};
	World world(LosingScript::Content().Project(), 1);
	world.SetTemplates(&LosingScript::Content().Library());
	world.SetLogToStderr(false);
	report = PlayLevel(world, *LosingScript::MainScene(), options);
	return seen;
}

// The gauntlet's boss has three blows' worth of hit points, so it strikes back twice: a side of three
// (the hero and two followers, a kept input) lives through the first blow only and loses the fight,
// while the bot's crowd, which takes the level's people, loses four fighters to the two blows and
// wins with the hero alive, and the hero runs on over the finish line.
TEST_F(LosingScript, GauntletBossBeatsASmallSideAndFallsToTheBotsCrowd)
{
	const std::vector<std::string> levels = scenario::CampaignTemplates(kContent);
	const auto at = std::find(levels.begin(), levels.end(), "levels/gauntlet");
	ASSERT_NE(at, levels.end());
	LevelPlayOptions options;
	options.level = static_cast<int>(at - levels.begin()) + 1;
	options.maxSeconds = 60.0;

	const std::string text = test::TempFolder::Read(kScripts / "gauntlet_small_crowd.txt");
	InputScriptError error;
	const std::optional<std::vector<InputEvent>> script = ParseInputScript(text, error);
	ASSERT_TRUE(script.has_value()) << error.message;
	LevelPlayOptions small = options;
	small.script = &*script;
	LevelReport lost;
	const FightSeen smallFight = PlayAndWatchTheFight(small, lost);
	EXPECT_FALSE(lost.won);
	EXPECT_EQ(lost.reason, ExpectedReason(text));
	EXPECT_EQ(smallFight.sideAtStart, 3);
	EXPECT_EQ(smallFight.sideAtEnd, 0);

	LevelReport won;
	const FightSeen crowdFight = PlayAndWatchTheFight(options, won);
	EXPECT_TRUE(won.won) << won.reason;
	EXPECT_GE(crowdFight.sideAtStart, 5);
	EXPECT_EQ(crowdFight.sideAtEnd, crowdFight.sideAtStart - 4) << "the boss strikes twice, two fighters a blow";
	EXPECT_TRUE(crowdFight.heroAliveAtEnd);
}

INSTANTIATE_TEST_SUITE_P(Campaign, LosingScript, testing::ValuesIn(Cases()),
	[](const testing::TestParamInfo<LevelCase>& info) { return std::to_string(info.param.number) + "_" + info.param.Stem(); });

} // namespace
} // namespace lineup
