// The aim guide on the player: it shows what the launch's own sweep would find for a release now
// (the person the hero would run to, marked; or a free run), changes nothing of the hero, and goes
// once the hero is dead or the level is over.
#include "app/common/BotLevel.h"
#include "app/common/HeroWatcher.h"
#include "engine/media/MeshRenderer.h"
#include "game/hero/AimGuideScript.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

using test::BotLevel;
using test::Ground;

std::string Level(const std::string& player, const std::string& rest)
{
	return R"({"title": "Test", "description": "A level of an aim guide test.", "root": {"name": "Test", "children": [)" + player + ", " + rest + "]}}";
}

const char* kPlayer = R"({"template": "templates/player", "name": "Player"})";

AimGuideScript* GuideOf(BotLevel& level)
{
	GameObject* guide = level.Find("Player/AimGuide");
	return guide == nullptr ? nullptr : guide->GetComponent<AimGuideScript>();
}

Color LineColor(BotLevel& level)
{
	const GameObject* line = level.Find("Player/AimGuide/Line");
	return line == nullptr ? Color(0.0f) : line->GetComponent<MeshRenderer>()->MaterialColor();
}

/// Frames with no input at all (the bot is not asked).
void Idle(BotLevel& level, int frames)
{
	for (int i = 0; i < frames; ++i)
	{
		level.world->input().BeginFrame();
		level.world->Frame(1.0f / 60.0f);
	}
}

/// Plays the start screen away with the go-on action until the hero is in play.
bool StartPlay(BotLevel& level)
{
	level.Start();
	for (int i = 0; i < 600; ++i)
	{
		level.world->input().BeginFrame();
		level.world->input().Go();
		level.world->Frame(1.0f / 60.0f);
		if (level.Hero() != nullptr && level.Hero()->isStarted)
			return true;
	}
	return false;
}

/// Presses, drags `pixels` sideways in one frame and holds (the aim is then set, not yet released).
void PressAndDrag(BotLevel& level, float pixels)
{
	Input& in = level.world->input();
	in.BeginFrame();
	in.PointerDown({540.0f, 1440.0f});
	level.world->Frame(1.0f / 60.0f);
	in.BeginFrame();
	in.PointerMove({540.0f + pixels, 1440.0f});
	level.world->Frame(1.0f / 60.0f);
}

void Release(BotLevel& level, float pixels)
{
	Input& in = level.world->input();
	in.BeginFrame();
	in.PointerUp({540.0f + pixels, 1440.0f});
	level.world->Frame(1.0f / 60.0f);
}

struct AimCase
{
	const char* name;
	const char* player; ///< the player object's text
	const char* people; ///< ground, people and finish
	float drag;         ///< pixels; the sensivity is half a degree per pixel
	const char* marked; ///< the person the guide marks, "" for none
	bool danger;        ///< the mark shows the danger colour
};
// Names the case in test names (its bytes would otherwise print, padding included).
void PrintTo(const AimCase& c, std::ostream* os) { *os << c.name; }

class AimGuideMarks : public testing::TestWithParam<AimCase>
{
};

TEST_P(AimGuideMarks, ThePersonTheReleaseRunsToAndNoneOnAFreeRun)
{
	const AimCase& c = GetParam();
	BotLevel level(Level(c.player, c.people));
	ASSERT_TRUE(StartPlay(level));
	Idle(level, 30);
	PressAndDrag(level, c.drag);
	Idle(level, 2);

	AimGuideScript* guide = GuideOf(level);
	ASSERT_NE(guide, nullptr);
	EXPECT_TRUE(guide->IsShowing());
	const GameObject* marked = guide->Marked();
	EXPECT_EQ(marked != nullptr ? marked->Name() : std::string(), std::string(c.marked));
	const Color expected = std::string(c.marked).empty() ? guide->missColor : c.danger ? guide->dangerColor : guide->reachColor;
	EXPECT_EQ(LineColor(level), expected);

	// The release does what the guide showed: a run to the marked person, or a free run.
	MainScript* hero = level.Hero();
	Release(level, c.drag);
	EXPECT_FALSE(guide->IsShowing()) << "the guide stays while the hero runs";
	EXPECT_EQ(HeroWatcher::Dump(hero)["isLoseMoving"], marked == nullptr) << "the release did not do what the guide showed";
	if (marked == nullptr)
		return;
	bool stopped = false;
	for (int i = 0; i < 120 && !stopped; ++i)
	{
		Idle(level, 1);
		stopped = !hero->IsHeroMoving();
	}
	ASSERT_TRUE(stopped) << "the hero did not stop";
	// It stops on contact, within a step and a half of running.
	EXPECT_LT(glm::length(hero->transform().Position() - level.Find(c.marked)->transform().Position()), 0.35f);
}

const char* kNumbersPlayer = R"({"template": "templates/player", "name": "Player", "components": [{"type": "MainScript", "isNumbersMode": true}]})";

INSTANTIATE_TEST_SUITE_P(Aims, AimGuideMarks,
	testing::Values(
		AimCase{"StraightAtAPerson", kPlayer,
			R"({"template": "templates/ground", "position": [0, -0.5, 15], "scale": [10, 1, 40]},
			   {"template": "templates/person", "name": "Ahead", "position": [0, 0, 8]},
			   {"template": "templates/finish", "position": [0, 0, 30]})", 0.0f, "Ahead", false},
		AimCase{"TurnedToAPersonOffTheLine", kPlayer,
			R"({"template": "templates/ground", "position": [0, -0.5, 15], "scale": [14, 1, 40]},
			   {"template": "templates/person", "name": "Ahead", "position": [0, 0, 8]},
			   {"template": "templates/person", "name": "Right", "position": [4, 0, 7]},
			   {"template": "templates/finish", "position": [0, 0, 30]})", 60.0f, "Right", false},
		AimCase{"PastEveryone", kPlayer,
			R"({"template": "templates/ground", "position": [0, -0.5, 15], "scale": [14, 1, 40]},
			   {"template": "templates/person", "name": "Ahead", "position": [0, 0, 8]},
			   {"template": "templates/finish", "position": [0, 0, 30]})", -60.0f, "", false},
		AimCase{"APersonBeyondAGap", kPlayer,
			R"({"template": "templates/ground", "position": [0, -0.5, 1], "scale": [10, 1, 10]},
			   {"template": "templates/ground", "position": [0, -0.5, 20], "scale": [10, 1, 16]},
			   {"template": "templates/person", "name": "Across", "position": [0, 0, 14]},
			   {"template": "templates/finish", "position": [0, 0, 26]})", 0.0f, "", false},
		AimCase{"AStrongerNumber", kNumbersPlayer,
			R"({"template": "templates/ground", "position": [0, -0.5, 15], "scale": [10, 1, 40]},
			   {"template": "templates/person", "name": "Three", "position": [0, 0, 8], "components": [{"type": "NewHumanScript", "power": 3}]},
			   {"template": "templates/finish", "position": [0, 0, 30]})", 0.0f, "Three", true}),
	[](const testing::TestParamInfo<AimCase>& info) { return std::string(info.param.name); });

TEST(AimGuide, ChangesNothingOfTheHero)
{
	// The same aims, once with the guide and once with it switched off: every field of the hero is
	// the same after every frame.
	const std::string text = Level(kPlayer, R"({"template": "templates/ground", "position": [0, -0.5, 15], "scale": [14, 1, 40]},
		{"template": "templates/person", "name": "Ahead", "position": [0, 0, 8]},
		{"template": "templates/person", "name": "Right", "position": [3, 0, 15]},
		{"template": "templates/finish", "position": [0, 0, 30]})");
	std::vector<nlohmann::json> dumps[2];
	for (int run = 0; run < 2; ++run)
	{
		BotLevel level(text);
		ASSERT_TRUE(StartPlay(level));
		if (run == 1)
			GuideOf(level)->SetEnabled(false);
		const float drags[] = {0.0f, 50.0f, -20.0f};
		for (float drag : drags)
		{
			Idle(level, 40);
			PressAndDrag(level, drag);
			for (int f = 0; f < 5; ++f)
			{
				Idle(level, 1);
				dumps[run].push_back(HeroWatcher::Dump(level.Hero()));
			}
			Release(level, drag);
			for (int f = 0; f < 60; ++f)
			{
				Idle(level, 1);
				dumps[run].push_back(HeroWatcher::Dump(level.Hero()));
			}
		}
	}
	ASSERT_EQ(dumps[0].size(), dumps[1].size());
	for (size_t i = 0; i < dumps[0].size(); ++i)
		ASSERT_EQ(dumps[0][i], dumps[1][i]) << "frame " << i;
}

struct EndCase
{
	const char* name;
	void (*end)(MainScript&);
};
// Names the case in test names (its bytes would otherwise print, padding included).
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class AimGuideGoes : public testing::TestWithParam<EndCase>
{
};

TEST_P(AimGuideGoes, WithTheArrowOnceNothingCanBeAimed)
{
	BotLevel level(Level(kPlayer, R"({"template": "templates/ground", "position": [0, -0.5, 15], "scale": [10, 1, 40]},
		{"template": "templates/person", "name": "Ahead", "position": [0, 0, 8]},
		{"template": "templates/finish", "position": [0, 0, 30]})"));
	ASSERT_TRUE(StartPlay(level));
	PressAndDrag(level, 0.0f);
	Idle(level, 2);
	AimGuideScript* guide = GuideOf(level);
	ASSERT_TRUE(guide->IsShowing());
	const GameObject* head = level.Find("Player/Arrow/ArrowHeadLeft");
	ASSERT_NE(head, nullptr);
	ASSERT_TRUE(head->GetComponent<MeshRenderer>()->IsShown());

	GetParam().end(*level.Hero());
	Idle(level, 2);
	EXPECT_FALSE(guide->IsShowing());
	EXPECT_EQ(guide->Marked(), nullptr);
	EXPECT_FALSE(level.Find("Player/AimGuide/Line")->GetComponent<MeshRenderer>()->IsShown());
	EXPECT_FALSE(level.Find("Player/AimGuide/Ring")->GetComponent<MeshRenderer>()->IsShown());
	EXPECT_FALSE(head->GetComponent<MeshRenderer>()->IsShown()) << "the arrow still stands";
}

INSTANTIATE_TEST_SUITE_P(Ends, AimGuideGoes,
	testing::Values(EndCase{"HeroDead", [](MainScript& hero) { hero.SetDead(); }},
		EndCase{"LevelOver", [](MainScript& hero) { hero.isGameEnded = true; }}),
	[](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace lineup
