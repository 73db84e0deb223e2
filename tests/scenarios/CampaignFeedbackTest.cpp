// A bot campaign through the headless runner, in-process, seen as a player hears and reads it: the
// sounds of what happens, the drag hint of the first level, and rubies earned and kept.
#include "scenarios/support/LevelRun.h"

#include <set>
#include <sstream>

namespace lineup::scenario {
namespace {

// What one bot run leaves behind: its trace as parsed events in the order printed, and the text of
// its preferences file.
struct Campaign
{
	std::vector<json> events;
	std::string prefs; ///< the data folder's stored preferences after the run
};

Campaign PlayCampaign(float seconds)
{
	Campaign c;
	test::TempFolder folder;
	std::ostringstream out, err;
	std::ostringstream s;
	s << seconds;
	const int status = RunHeadless({"--data-dir", (folder / "data").string(), "--bot", "--seconds", s.str(), "--trace"}, out, err);
	// A non-fatal check, because gtest's ASSERT macros need a function returning void; after a
	// failure the output is still parsed and returned.
	EXPECT_EQ(status, kExitOk) << err.str();
	std::istringstream lines(out.str());
	for (std::string line; std::getline(lines, line);)
		c.events.push_back(json::parse(line));
	// Read while the local `folder` still exists, since the result outlives this call.
	c.prefs = test::TempFolder::Read(folder / "data" / "prefs.txt");
	return c;
}

class CampaignFeedback : public testing::Test
{
protected:
	// One 150-second run serves the whole suite, so the tests must only read `campaign`.
	static void SetUpTestSuite() { campaign = new Campaign(PlayCampaign(150.0f)); }
	static void TearDownTestSuite()
	{
		delete campaign;
		campaign = nullptr;
	}
	static Campaign* campaign;
};
Campaign* CampaignFeedback::campaign = nullptr;

TEST_F(CampaignFeedback, ManyDistinctSoundsAndOneInTheFrameOfEveryRecruit)
{
	std::set<int> numbers;
	std::set<int64_t> soundFrames;
	for (const json& e : campaign->events)
		if (e["ev"] == "sound")
		{
			numbers.insert(e["number"].get<int>());
			soundFrames.insert(e["frame"].get<int64_t>());
		}
	EXPECT_GE(numbers.size(), 7u) << json(numbers).dump();

	// A recruit raises the hero's power; the first value traced for each new hero is its start.
	int recruits = 0;
	// Without this flag the very first value, say 1 against the initial `lastPower` of 0, would
	// count as a recruit. Powers 1, 2, 3, then a level event, then 1, 2 give three recruits.
	bool heroStart = true;
	int64_t lastPower = 0;
	for (const json& e : campaign->events)
	{
		if (e["ev"] == "level")
			heroStart = true;
		// The event kind is tested first, so `field` is looked up only on hero events; a const
		// json must not be indexed with an absent key.
		if (e["ev"] != "hero" || e["field"] != "currentPower")
			continue;
		const int64_t power = e["value"].get<int64_t>();
		if (!heroStart && power > lastPower)
		{
			++recruits;
			EXPECT_TRUE(soundFrames.count(e["frame"].get<int64_t>())) << "a silent recruit at frame " << e["frame"];
		}
		heroStart = false;
		lastPower = power;
	}
	EXPECT_GE(recruits, 20) << "the campaign runs through several levels";
}

TEST_F(CampaignFeedback, TheFirstLevelRaisesTheDragHintAndItsFirstLaunchLowersIt)
{
	std::optional<int64_t> raised, lowered, launch, secondLevel;
	for (const json& e : campaign->events)
	{
		const int64_t frame = e["frame"].get<int64_t>();
		if (e["ev"] == "level" && e["level"] == 2 && !secondLevel)
			secondLevel = frame;
		if (e["ev"] == "ui" && e["param"] == "isTutorial")
		{
			// Picks the slot by the traced value; only the earliest frame of each is kept.
			std::optional<int64_t>& first = e["value"] == true ? raised : lowered;
			if (!first)
				first = frame;
		}
		if (e["ev"] == "hero" && e["field"] == "isHeroMoving" && e["value"] == true && !launch)
			launch = frame;
	}
	ASSERT_TRUE(raised && launch && secondLevel);
	EXPECT_LT(*raised, *launch) << "shown before the first launch";
	// Compares optionals: `launch` is known to be set here, so a hint that was never lowered fails
	// too.
	EXPECT_EQ(lowered, launch) << "lowered by the first launch";
	EXPECT_LT(*launch, *secondLevel) << "all in level 1";
	int raises = 0;
	for (const json& e : campaign->events)
		raises += e["ev"] == "ui" && e["param"] == "isTutorial" && e["value"] == true;
	EXPECT_EQ(raises, 1) << "no later level shows the drag hint";
}

TEST_F(CampaignFeedback, RubiesPickedUpOnTheRoutesRaiseTheStoredCount)
{
	std::vector<int> stored;
	for (const json& e : campaign->events)
		if (e["ev"] == "pref" && e["key"] == "RubiesQRT")
			stored.push_back(e["value"].get<int>());
	ASSERT_GE(stored.size(), 3u) << "rubies on several levels' routes";
	// Three pickups must store exactly 1, 2, 3, so a repeated or skipped count fails.
	for (size_t i = 0; i < stored.size(); ++i)
		EXPECT_EQ(stored[i], static_cast<int>(i) + 1) << "one more per pickup";
	// The newline ends the number: a stored 31 cannot pass for 3.
	EXPECT_NE(campaign->prefs.find("RubiesQRT=" + std::to_string(stored.back()) + "\n"), std::string::npos) << campaign->prefs;
}

} // namespace
} // namespace lineup::scenario
