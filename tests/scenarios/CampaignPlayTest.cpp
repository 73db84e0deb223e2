// The shipped campaign played whole through the headless runner: by a player who never aims, who must
// not get past the first two levels, and by the bot from the first level to the last, which sees the
// passed screen at most once in each level, in the play that raises the stored level.
#include "scenarios/support/LevelRun.h"

#include <sstream>
#include <string>
#include <vector>

namespace lineup::scenario {
namespace {

/// A player who never aims: every 1.5 s from the start, the go-on action and a tap (press and release
/// at one point, no drag), for `seconds`. The go-on action also retries a lost level.
std::string NeverAimingTaps(double seconds)
{
	std::ostringstream s;
	for (double t = 1.5; t < seconds; t += 1.5)
		s << t << " go\n" << t << " down 540 1500\n" << t + 0.1 << " up 540 1500\n";
	return s.str();
}

struct CampaignLevel
{
	int number;
	std::string templateName;
};
void PrintTo(const CampaignLevel& c, std::ostream* os) { *os << "level " << c.number << " (" << c.templateName << ")"; }

/// The campaign's levels from the third on: the first two may be won straight ahead.
std::vector<CampaignLevel> LevelsPastTheSecond()
{
	std::vector<CampaignLevel> cases;
	const std::vector<std::string> levels = CampaignTemplates(RepoContent());
	for (size_t i = 2; i < levels.size(); ++i)
		cases.push_back({static_cast<int>(i) + 1, levels[i]});
	return cases;
}

class NeverAiming : public testing::TestWithParam<CampaignLevel>
{
};

TEST_P(NeverAiming, TapsStraightAheadNeverWinTheLevel)
{
	const CampaignLevel& c = GetParam();
	constexpr float kSeconds = 40.0f;
	const LevelRun run = LevelRun::Play(RepoContent(), c.templateName, NeverAimingTaps(kSeconds), kSeconds);
	ASSERT_EQ(run.number, c.number);
	ASSERT_TRUE(run.Hero("isHeroMoving", true).has_value()) << "the taps launch the hero";
	EXPECT_FALSE(run.First("pref", {{"key", "CurrentLevelQRT"}, {"value", c.number + 1}}).has_value())
		<< "a player who never aims reached the finish of " << c.templateName;
	EXPECT_GE(run.All("level", {{"level", c.number}}).size(), 2u) << "each loss is retried";
}

INSTANTIATE_TEST_SUITE_P(Campaign, NeverAiming, testing::ValuesIn(LevelsPastTheSecond()),
	[](const testing::TestParamInfo<CampaignLevel>& info) {
		const std::string& t = info.param.templateName;
		return std::to_string(info.param.number) + "_" + t.substr(t.find('/') + 1);
	});

TEST(BotCampaign, EachLevelShowsThePassedScreenAtMostOnceAndOnlyWithTheStoredLevelRaised)
{
	const std::vector<std::string> levels = LevelList(RepoContent());
	ASSERT_FALSE(levels.empty());
	const int count = static_cast<int>(levels.size());
	test::TempFolder folder;
	std::ostringstream out, err;
	const int status = RunHeadless({"--content", RepoContent().string(), "--data-dir", (folder / "data").string(), "--bot", "--seconds",
									   std::to_string(20 * count), "--trace"},
		out, err);
	ASSERT_EQ(status, kExitOk) << err.str();

	// Per level played (in order of creation): rises of the passed screen and of the stored level.
	struct Played
	{
		int level;
		int passed = 0;
		int raised = 0;
	};
	std::vector<Played> played;
	std::istringstream lines(out.str());
	for (std::string line; std::getline(lines, line);)
	{
		const json e = json::parse(line);
		if (e["ev"] == "level")
			played.push_back({e["level"].get<int>()});
		else if (played.empty())
			continue;
		else if (e["ev"] == "ui" && e["param"] == "isPassed" && e["value"] == true)
			++played.back().passed;
		else if (e["ev"] == "pref" && e["key"] == "CurrentLevelQRT")
			++played.back().raised;
	}
	// A play that shows the passed screen is the one that raises the stored level, once. The last play
	// may be cut short by the end of the run.
	ASSERT_FALSE(played.empty());
	played.pop_back();
	for (const Played& p : played)
	{
		const std::string name = levels[static_cast<size_t>((p.level - 1) % count)];
		EXPECT_LE(p.passed, 1) << "passed screens in level " << p.level << " (" << name << ")";
		EXPECT_EQ(p.raised, p.passed) << "stored level raised in level " << p.level << " (" << name << ")";
	}
	ASSERT_FALSE(played.empty());
	EXPECT_GE(played.back().level, count) << "the bot did not finish the campaign";
}

} // namespace
} // namespace lineup::scenario
