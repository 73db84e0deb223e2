// Level flow: the stored level, the go-on action by hero state and timers, the reports, the level
// texts and bar, and the level cycle past the last template.
#include "engine/anim/Animator.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Slider.h"
#include "engine/media/Text.h"
#include "game/hero/MainScript.h"
#include "game/level/LevelScript.h"
#include "game/presentation/SManager.h"
#include "game/support/GameFixture.h"
#include "game/support/StateOf.h"

#include <gtest/gtest.h>

#include <optional>

namespace lineup {
namespace {

// Three one-hero levels (their roots are named L1..L3) and a main scene with the UI, the sound
// manager, the camera and the flow. Each level also brings a sound manager of its own, which must
// give way to the main scene's.
std::string LevelText(int n)
{
	return R"({"root": {"name": "L)" + std::to_string(n) + R"(", "children": [
		{"name": "Player", "tag": "Ball", "components": [{"type": "MainScript"}]},
		{"name": "LevelSounds", "tag": "SManager", "components": [{"type": "SManager", "sounds": ["hit"]}]}]}})";
}

constexpr const char* kMain = R"({"root": {"name": "Main", "children": [
	{"name": "Canvas", "tag": "Canvas", "components": [{"type": "Animator", "controller": "ui"}, {"type": "CanvasScript"}],
	 "children": [
		{"name": "Won", "components": [{"type": "Text"}]},
		{"name": "Next", "components": [{"type": "Text"}]},
		{"name": "Rubies", "components": [{"type": "Text"}]},
		{"name": "Bar", "components": [{"type": "Slider"}]},
		{"name": "Strip", "children": [{"name": "Row", "children": [{"name": "Color1"}]}]}]},
	{"name": "SManager", "tag": "SManager", "components": [{"type": "SManager", "sounds": ["tap", "recruit", "jump", "hit", "win"]}]},
	{"name": "MainCamera", "tag": "MainCamera"},
	{"name": "LevelObject", "tag": "LevelObject", "components": [{"type": "LevelScript",
		"levels": ["test/level1", "test/level2", "test/level3"],
		"currentLevelText": "Canvas/Won", "nextLevelText": "Canvas/Next", "rubiesText": "Canvas/Rubies",
		"levelBar": "Canvas/Bar", "color1Bar": "Canvas/Strip/Row/Color1"}]}]}})";

class LevelFlowTest : public testing::Test
{
protected:
	LevelFlowTest()
	{
		for (int n = 1; n <= 3; ++n)
			game.LoadText("test/level" + std::to_string(n), LevelText(n));
		mainTemplate = game.LoadText("test/main", kMain);
	}
	void SetUp() override { ASSERT_NE(mainTemplate, nullptr); }
	/// Creates the main scene with the store holding `storedLevel` (none = absent) and `rubies`.
	void Start(std::optional<int> storedLevel = std::nullopt, int rubies = -1)
	{
		if (storedLevel)
			game.world->prefs().SetInt(LevelScript::kLevelKey, *storedLevel);
		if (rubies >= 0)
			game.world->prefs().SetInt(LevelScript::kRubiesKey, rubies);
		main = &game.Spawn(*mainTemplate);
		flow = main->FindByPath("LevelObject")->GetComponent<LevelScript>();
		ui = main->FindByPath("Canvas")->GetComponent<Animator>();
	}
	MainScript* Hero() const { return game.FindComponent<MainScript>(tags::Ball()); }
	/// Name of the level root now in play ("L2"); "" if none.
	std::string LevelInPlay() const
	{
		const ObjectRef& level = flow->LevelObject();
		return level == nullptr ? std::string() : level->Name();
	}
	std::string TextOf(const char* path) const { return main->FindByPath(path)->GetComponent<Text>()->GetText(); }
	float Bar() const { return main->FindByPath("Canvas/Bar")->GetComponent<Slider>()->Value(); }
	/// Plays the first start: the block runs out, the go-on action starts the hero.
	void FirstStart()
	{
		game.Simulate(1.5f);
		game.Go();
		game.Simulate(0.2f);
		ASSERT_NE(Hero(), nullptr);
		ASSERT_TRUE(Hero()->isStarted);
	}

	GameFixture game;
	const Template* mainTemplate = nullptr;
	GameObject* main = nullptr;
	LevelScript* flow = nullptr;
	Animator* ui = nullptr;
};

TEST_F(LevelFlowTest, FirstRunCreatesLevelOneAndReportsItATenthOfASecondLater)
{
	Start();
	EXPECT_EQ(game.world->time().TargetFrameRate(), 60);
	EXPECT_EQ(LevelInPlay(), "L1");
	EXPECT_EQ(flow->currentLevel, 1);
	EXPECT_EQ(TextOf("Canvas/Rubies"), "0");
	const auto levels = game.trace.Of("level");
	ASSERT_EQ(levels.size(), 1u);
	EXPECT_EQ(levels[0]["level"], 1);
	game.Frames(5);
	EXPECT_TRUE(game.Reports("game_started").empty());
	game.Frames(2);
	const auto started = game.Reports("game_started");
	ASSERT_EQ(started.size(), 1u);
	EXPECT_EQ(started[0].level, "1");
	game.Simulate(3.0f);
	EXPECT_EQ(game.Reports("game_started").size(), 1u);
}

TEST_F(LevelFlowTest, StoredValuesPickTheLevelAndTheRubyText)
{
	Start(2, 7);
	EXPECT_EQ(LevelInPlay(), "L2");
	EXPECT_EQ(TextOf("Canvas/Rubies"), "7");
	flow->CollectTheRuby();
	EXPECT_EQ(TextOf("Canvas/Rubies"), "8");
	EXPECT_EQ(game.world->prefs().GetInt(LevelScript::kRubiesKey, 0), 8);
}

TEST_F(LevelFlowTest, ARubyCountAtTheTopOfIntStaysThere)
{
	Start(1, 2147483647); // a hand-edited file
	flow->CollectTheRuby();
	EXPECT_EQ(game.world->prefs().GetInt(LevelScript::kRubiesKey, 0), 2147483647);
	EXPECT_EQ(TextOf("Canvas/Rubies"), "2147483647");
}

struct CycleCase
{
	int stored;
	const char* level;  ///< root name of the template played
	int currentLevel;   ///< the number kept for texts and reports
};

void PrintTo(const CycleCase& c, std::ostream* os)
{
	*os << "stored " << c.stored;
}

class LevelCycleTest : public LevelFlowTest, public testing::WithParamInterface<CycleCase>
{
};

TEST_P(LevelCycleTest, StoredNumberPlaysTheTemplateInTheCycleAndKeepsItsNumber)
{
	const CycleCase& c = GetParam();
	Start(c.stored);
	EXPECT_EQ(LevelInPlay(), c.level);
	EXPECT_EQ(flow->currentLevel, c.currentLevel);
	ASSERT_EQ(game.trace.Of("level").size(), 1u);
	EXPECT_EQ(game.trace.Of("level")[0]["level"], c.currentLevel);
	game.Simulate(0.2f);
	ASSERT_EQ(game.Reports("game_started").size(), 1u);
	EXPECT_EQ(game.Reports("game_started")[0].level, std::to_string(c.currentLevel));
}

INSTANTIATE_TEST_SUITE_P(PastTheEndAndBelowOne, LevelCycleTest,
	testing::Values(CycleCase{1, "L1", 1}, CycleCase{3, "L3", 3}, CycleCase{4, "L1", 4}, CycleCase{5, "L2", 5},
		CycleCase{9, "L3", 9}, CycleCase{10, "L1", 10}, CycleCase{-4, "L1", 1}));

TEST_F(LevelFlowTest, FirstGoOnActionIsIgnoredDuringTheStartBlockAndWorksOncePerRun)
{
	Start();
	std::vector<int> playPulses;
	ui->onParameterChanged = [&](const std::string& p, const nlohmann::json& v) {
		if (p == "isButtonPlay" && v.get<bool>())
			playPulses.push_back(static_cast<int>(game.world->time().FrameCount()));
	};
	game.Frames(30); // 0.5 s: the block of 1 s still runs
	game.Go();
	game.Simulate(0.5f);
	EXPECT_FALSE(Hero()->isStarted);
	EXPECT_TRUE(playPulses.empty());
	EXPECT_FALSE(StateOf<bool>(*flow, "oneIsPressed"));

	game.Frames(30); // 1.5 s
	game.Go();
	game.Frame();
	ASSERT_EQ(playPulses.size(), 1u);
	EXPECT_TRUE(StateOf<bool>(*flow, "oneIsPressed"));
	game.Frames(3);
	EXPECT_TRUE(Hero()->isStarted);
	EXPECT_EQ(game.trace.Of("level").size(), 1u) << "the first start keeps the level";

	game.Simulate(2.0f);
	game.Go();
	game.Simulate(0.5f);
	EXPECT_EQ(playPulses.size(), 1u) << "a second go-on action in play changes nothing";
	EXPECT_EQ(game.trace.Of("level").size(), 1u);
}

/// How the level in play ends before the go-on action: through the hero's own operations, so the
/// hero's state and the go-on block are the ones the game sets.
enum class LevelEnd
{
	None, ///< still in play
	Fail, ///< Fail(): the fail screen after failCanvasTime blocks for loseBlockTime
	Win,  ///< Win(): blocks for winBlockTime
};

struct GoCase
{
	const char* name;
	LevelEnd end;
	bool raiseStored;   ///< the hero reached the finish (stored level + 1)
	float wait;         ///< seconds from the end to the go-on action
	// Expected:
	bool replaced;      ///< a new level instance
	const char* level;  ///< root name in play afterwards
	bool won;           ///< of the game-finished report
	const char* reported; ///< level text of the game-finished report
	int stateAfter;     ///< hero state right after the action (the old hero)
};

void PrintTo(const GoCase& c, std::ostream* os)
{
	*os << c.name;
}

class GoOnActionTest : public LevelFlowTest, public testing::WithParamInterface<GoCase>
{
};

TEST_P(GoOnActionTest, ByHeroStateAndTimers)
{
	const GoCase& c = GetParam();
	Start();
	FirstStart();
	game.Simulate(1.0f); // the restart lock of the first start has run out
	MainScript* hero = Hero();
	if (c.end == LevelEnd::Fail)
		hero->Fail();
	else if (c.end == LevelEnd::Win)
		hero->Win();
	if (c.raiseStored)
		game.world->prefs().SetInt(LevelScript::kLevelKey, 2);
	game.Simulate(c.wait);
	game.Go();
	game.Frame();

	EXPECT_EQ(LevelInPlay(), c.level);
	EXPECT_EQ(game.trace.Of("level").size(), c.replaced ? 2u : 1u);
	const auto finished = game.Reports("game_finished");
	if (!c.replaced)
	{
		EXPECT_TRUE(finished.empty());
		EXPECT_EQ(Hero(), hero);
		EXPECT_EQ(hero->gameState, c.stateAfter);
		return;
	}
	ASSERT_EQ(finished.size(), 1u);
	EXPECT_EQ(finished[0].won, c.won);
	EXPECT_EQ(finished[0].score, 1.0f);
	EXPECT_EQ(finished[0].level, c.reported);
	EXPECT_EQ(game.Reports("game_started").size(), 1u) << "not in the frame of the change";
	// Next frame: the game-started report; once 0.15 s of frame time have run from the next frame on
	// (in float, ten frames of 1/60 s) the new hero is found and started by itself.
	game.Frame();
	const auto started = game.Reports("game_started");
	ASSERT_EQ(started.size(), 2u);
	EXPECT_EQ(started[1].level, c.reported);
	MainScript* fresh = Hero();
	ASSERT_NE(fresh, nullptr);
	EXPECT_NE(fresh, hero);
	game.Frames(8);
	EXPECT_TRUE(StateOf<ObjectRef>(*flow, "ballObject") == nullptr) << "9 frames after the change";
	game.Frame();
	EXPECT_EQ(StateOf<ObjectRef>(*flow, "ballObject").Get(), &fresh->gameObject()) << "10 frames after the change";
	EXPECT_FALSE(fresh->isStarted);
	game.Simulate(0.1f);
	EXPECT_TRUE(fresh->isStarted);
	EXPECT_EQ(fresh->gameState, 1);
}

INSTANTIATE_TEST_SUITE_P(Table, GoOnActionTest,
	testing::Values(
		// Before its fail screen a failed level may already be retried; the screen then blocks for 1 s.
		GoCase{"RetryAfterAFail", LevelEnd::Fail, false, 0.0f, true, "L1", false, "1", 1},
		GoCase{"RetryAfterTheFailScreensBlock", LevelEnd::Fail, false, 2.1f, true, "L1", false, "1", 1},
		GoCase{"NextLevelAfterAWin", LevelEnd::Win, true, 2.1f, true, "L2", true, "2", 1},
		GoCase{"WinWithoutTheFinishReplaysTheLevel", LevelEnd::Win, false, 2.1f, true, "L1", true, "1", 1},
		GoCase{"BlockedAfterAWinChangesNothing", LevelEnd::Win, true, 1.0f, false, "L1", false, "", 3},
		GoCase{"BlockedAfterAFailChangesNothing", LevelEnd::Fail, false, 1.5f, false, "L1", false, "", 2},
		GoCase{"SecondGoInPlayChangesNothing", LevelEnd::None, false, 0.0f, false, "L1", false, "", 1}),
	[](const testing::TestParamInfo<GoCase>& info) { return std::string(info.param.name); });

TEST_F(LevelFlowTest, AWinBlocksTheGoOnActionForWinBlockTime)
{
	Start();
	FirstStart();
	// The default block, then a short one on the next level's hero.
	for (const float block : {2.0f, 0.5f})
	{
		SCOPED_TRACE(block);
		game.Simulate(1.0f); // past the restart lock
		const size_t levels = game.trace.Of("level").size();
		MainScript* hero = Hero();
		ASSERT_NE(hero, nullptr);
		ASSERT_TRUE(hero->isStarted);
		hero->winBlockTime = block;
		hero->Win();
		game.Simulate(block - 0.05f);
		game.Go();
		game.Frame();
		EXPECT_EQ(game.trace.Of("level").size(), levels) << "still blocked just before winBlockTime";
		EXPECT_EQ(Hero(), hero);
		game.Simulate(0.1f);
		game.Go();
		game.Frame();
		EXPECT_EQ(game.trace.Of("level").size(), levels + 1) << "free just after winBlockTime";
		game.Simulate(0.3f); // the new hero is found and started
	}
}

TEST_F(LevelFlowTest, InsideTheRestartLockAGoOnActionChangesNothing)
{
	Start();
	FirstStart();
	game.Simulate(1.0f);
	Hero()->gameState = 2;
	game.Go();
	game.Simulate(0.3f); // the new hero is found and started
	ASSERT_EQ(game.trace.Of("level").size(), 2u);
	MainScript* second = Hero();
	second->gameState = 2;
	game.Go();
	game.Frame();
	EXPECT_EQ(game.trace.Of("level").size(), 2u) << "inside the restart lock no level is created";
	EXPECT_EQ(second->gameState, 2) << "nor is the failed hero's state touched";
	game.Simulate(0.7f); // the lock (1 s) has run out
	game.Go();
	game.Frame();
	EXPECT_EQ(game.trace.Of("level").size(), 3u);
}

struct RaiseCase
{
	std::optional<int> stored;
	int raised;          ///< stored after the finish
	const char* played;  ///< root name of the level the go-on action creates
};

void PrintTo(const RaiseCase& c, std::ostream* os)
{
	*os << "stored " << (c.stored ? std::to_string(*c.stored) : std::string("absent"));
}

class LevelRaiseTest : public LevelFlowTest, public testing::WithParamInterface<RaiseCase>
{
};

TEST_P(LevelRaiseTest, TheFinishRaisesTheNumberAsPlayedAndTheWinScreenTellsTheTruth)
{
	const RaiseCase& c = GetParam();
	Start(c.stored);
	FirstStart();
	Hero()->FakeWin(Hero()->gameObject().transform().Position());
	EXPECT_EQ(game.world->prefs().GetInt(LevelScript::kLevelKey, 0), c.raised);
	game.Simulate(2.5f); // the win run, the passed screen and its go-on block
	ASSERT_EQ(Hero()->gameState, 3);
	EXPECT_EQ(TextOf("Canvas/Next"), std::to_string(c.raised)) << "the promised level";
	game.Go();
	game.Frame();
	EXPECT_EQ(LevelInPlay(), c.played);
	ASSERT_EQ(game.Reports("game_finished").size(), 1u);
	EXPECT_EQ(game.Reports("game_finished")[0].level, std::to_string(c.raised));
}

INSTANTIATE_TEST_SUITE_P(BelowOneIsOne, LevelRaiseTest,
	testing::Values(RaiseCase{std::nullopt, 2, "L2"}, RaiseCase{1, 2, "L2"}, RaiseCase{0, 2, "L2"}, RaiseCase{-3, 2, "L2"},
		RaiseCase{2, 3, "L3"}));

TEST_F(LevelFlowTest, GoOnActionIsIgnoredWhileNoHeroIsKnown)
{
	Start();
	FirstStart();
	game.Simulate(1.0f);
	Hero()->gameState = 2;
	game.Go();
	game.Frame(); // the old level and hero are gone at the end of this frame
	game.Go();
	game.Frame();
	EXPECT_EQ(game.trace.Of("level").size(), 2u);
	EXPECT_EQ(game.Reports("game_finished").size(), 1u);
}

TEST_F(LevelFlowTest, OneSoundManagerServesEveryLevel)
{
	Start();
	SManager* first = SManager::Instance(*game.world);
	ASSERT_NE(first, nullptr);
	EXPECT_EQ(first->gameObject().Name(), "SManager");
	FirstStart();
	for (int retry = 0; retry < 2; ++retry)
	{
		game.Simulate(1.0f);
		Hero()->gameState = 2;
		game.Go();
		game.Simulate(0.3f);
		EXPECT_EQ(SManager::Instance(*game.world), first);
		EXPECT_EQ(game.scene().FindAllWithTag(tags::SManager()).size(), 1u);
	}
	EXPECT_EQ(game.trace.Of("level").size(), 3u);
	Hero()->PlaySound(4);
	ASSERT_NE(first->Source(1), nullptr);
	EXPECT_TRUE(first->Source(1)->IsPlaying()) << "the hero of a new level plays through the first manager";
}

TEST_F(LevelFlowTest, WinTextsAndTheLevelBar)
{
	Start(3);
	game.Frames(10);
	EXPECT_NEAR(Bar(), 10.0f / 60.0f, 1e-5f) << "the bar fills whenever no delay runs";
	flow->SetWin();
	EXPECT_EQ(TextOf("Canvas/Won"), "3");
	EXPECT_EQ(TextOf("Canvas/Next"), "4");
	EXPECT_EQ(Bar(), 0.0f);
	game.Simulate(1.45f);
	EXPECT_EQ(Bar(), 0.0f) << "the bar waits sliderDelayTime";
	game.Simulate(0.3f);
	EXPECT_GT(Bar(), 0.0f);
	EXPECT_LT(Bar(), 0.5f);
	float last = Bar();
	for (int i = 0; i < 90; ++i)
	{
		game.Frame();
		EXPECT_GE(Bar(), last);
		EXPECT_LE(Bar(), 1.0f);
		last = Bar();
	}
	EXPECT_EQ(Bar(), 1.0f);
}

TEST_F(LevelFlowTest, IntroCountdownRestsAtMinusATenthOnceRunOut)
{
	Start();
	game.Frames(85);
	EXPECT_GT(flow->startLevelTimr, 0.0f);
	game.Frames(10);
	EXPECT_EQ(flow->startLevelTimr, -0.1f);
	game.Simulate(5.0f);
	EXPECT_EQ(flow->startLevelTimr, -0.1f);
}

TEST_F(LevelFlowTest, ColourBarsLoseTheElementTwoLevelsUpAtEveryLevelCreation)
{
	Start();
	GameObject* strip = main->FindByPath("Canvas/Strip");
	EXPECT_FALSE(strip->ActiveSelf());
	EXPECT_TRUE(main->FindByPath("Canvas/Strip/Row")->ActiveSelf());
	strip->SetActive(true);
	FirstStart();
	game.Simulate(1.0f);
	Hero()->gameState = 2;
	game.Go();
	game.Frame();
	EXPECT_FALSE(strip->ActiveSelf());
}

TEST(LevelScriptContent, AnEmptyLevelListIsAContentError)
{
	GameFixture game;
	LoadErrors errors;
	errors.library = game.library.get();
	EXPECT_EQ(game.library->LoadFromText("test/no_levels",
		R"({"root": {"name": "LevelObject", "components": [{"type": "LevelScript", "levels": []}]}})", errors), nullptr);
	EXPECT_NE(errors.ToString().find("LevelScript.levels"), std::string::npos) << errors.ToString();
}

} // namespace
} // namespace lineup

namespace lineup {
namespace {

TEST_F(LevelFlowTest, ALevelChangeTakesTheRootObjectsItsPiecesMadeAlong)
{
	Start();
	FirstStart();
	// What a level's pieces leave at the scene root (a spawned unit, a ruby) goes with the level;
	// the main scene's objects and persistent ones stay.
	ObjectRef spawned(game.scene().CreateObject("SpawnedUnit"));
	GameObject& kept = game.scene().CreateObject("KeptAcrossLevels");
	kept.SetPersistent(true);
	ObjectRef keptRef(kept);
	game.Simulate(1.0f); // past the restart lock
	Hero()->gameState = 2;
	game.Go();
	game.Simulate(0.3f);
	EXPECT_TRUE(spawned == nullptr);
	EXPECT_FALSE(keptRef == nullptr);
	EXPECT_NE(game.scene().FindRoot("Main"), nullptr);
	EXPECT_EQ(LevelInPlay(), "L1") << "the retry made a fresh instance";
}

} // namespace
} // namespace lineup
