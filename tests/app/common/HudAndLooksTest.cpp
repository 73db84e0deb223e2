// What the shipped main scene and templates show beside the rules: the level number on the HUD,
// numbers-mode labels coloured by what each person would do to the hero as its power changes, and
// edge trims that keep their width on any ground.
#include "app/common/BotLevel.h"
#include "engine/media/Text.h"
#include "game/presentation/PowerLabelScript.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

using test::BotLevel;

// Plays small levels written as JSON and checks what the player would see: a text, label colours
// and the size of ground trims. Level wraps a list of children into a complete level, which
// BotLevel loads. A test calls Start and then Frames, which steps input and world together.
// Preferences that the level should begin with are set before Start.
std::string Level(const std::string& children)
{
	return R"({"title": "Test", "description": "A level of a look test.", "root": {"name": "Test", "children": [)" + children + "]}}";
}

// Steps the world at 60 frames per second, so 120 frames are two seconds. BeginFrame opens the
// input frame before the tap is added, and with `go` set the tap is repeated in each frame.
void Frames(BotLevel& level, int frames, bool go = false)
{
	for (int i = 0; i < frames; ++i)
	{
		level.world->input().BeginFrame();
		if (go)
			level.world->input().Go();
		level.world->Frame(1.0f / 60.0f);
	}
}

TEST(Hud, ShowsTheStoredLevelNumberInPlay)
{
	BotLevel level(Level(R"({"template": "templates/player", "name": "Player"},
		{"template": "templates/ground", "position": [0, -0.5, 10], "scale": [10, 1, 30]},
		{"template": "templates/finish", "position": [0, 0, 20]})"));
	// Set before Start, so that the level begins with 7 already stored and the HUD has to show it.
	level.world->prefs().SetInt(LevelScript::kLevelKey, 7);
	level.Start();
	Frames(level, 120, true);
	ASSERT_TRUE(level.Hero() != nullptr && level.Hero()->isStarted);
	const GameObject* label = level.world->scene().FindRoot("Main")->FindByPath("Canvas/Hud/LevelText");
	ASSERT_NE(label, nullptr);
	EXPECT_EQ(label->GetComponent<Text>()->GetText(), "Level 7");
}

TEST(PowerLabels, TurnFromDangerToAbsorbAsTheHeroGrows)
{
	// One stands straight ahead of the hero, while Two is 4 units to the side and farther away, so
	// a straight run meets the 1 first.
	BotLevel level(Level(R"({"template": "templates/player", "name": "Player", "components": [{"type": "MainScript", "isNumbersMode": true}]},
		{"template": "templates/ground", "position": [0, -0.5, 10], "scale": [14, 1, 30]},
		{"template": "templates/person", "name": "One", "position": [0, 0, 6], "components": [{"type": "NewHumanScript", "power": 1}]},
		{"template": "templates/person", "name": "Two", "position": [4, 0, 14], "components": [{"type": "NewHumanScript", "power": 2}]},
		{"template": "templates/finish", "position": [0, 0, 22]})"));
	level.Start();
	Frames(level, 120, true);
	MainScript* hero = level.Hero();
	ASSERT_TRUE(hero != nullptr && hero->isStarted);
	const GameObject* one = level.Find("One/Label/Number");
	const GameObject* two = level.Find("Two/Label/Number");
	ASSERT_TRUE(one != nullptr && two != nullptr);
	const PowerLabelScript* twoLabel = two->GetComponent<PowerLabelScript>();
	EXPECT_EQ(two->GetComponent<Text>()->GetText(), "2");
	// The hero starts with power 1: an equal 1 can be absorbed, a larger 2 kills.
	EXPECT_EQ(one->GetComponent<Text>()->color, one->GetComponent<PowerLabelScript>()->absorbColor);
	EXPECT_EQ(two->GetComponent<Text>()->color, twoLabel->killColor) << "a 2 before a hero of 1";

	// Straight ahead to the 1: the hero becomes a 2, and the 2 turns to the absorb colour.
	level.world->input().BeginFrame();
	// Press and release at the same point, in two consecutive frames, send the hero straight ahead
	// without a turn.
	level.world->input().PointerDown({540.0f, 1440.0f});
	level.world->Frame(1.0f / 60.0f);
	level.world->input().BeginFrame();
	level.world->input().PointerUp({540.0f, 1440.0f});
	level.world->Frame(1.0f / 60.0f);
	// Stops as soon as the power changes, and after two seconds at the latest, so a hero that
	// misses fails the next check instead of looping forever.
	for (int i = 0; i < 120 && hero->currentPower == 1; ++i)
		Frames(level, 1);
	ASSERT_EQ(hero->currentPower, 2);
	// One more frame lets the label react, whether it was updated before or after the hero in the
	// frame of the change.
	Frames(level, 1);
	EXPECT_EQ(two->GetComponent<Text>()->color, twoLabel->absorbColor) << "an equal number is absorbed";
}

TEST(GroundTrims, KeepTheirWidthOnAnyScaleOfTheGround)
{
	// The grounds differ in length and in thickness: Long is 6 by 1 by 48, Square is 12 by 2 by
	// 12.
	BotLevel level(Level(R"({"template": "templates/player", "name": "Player"},
		{"template": "templates/ground", "name": "Long", "position": [0, -0.5, 20], "scale": [6, 1, 48]},
		{"template": "templates/ground", "name": "Square", "position": [0, -1, 60], "scale": [12, 2, 12]},
		{"template": "templates/finish", "position": [0, 0, 40]})"));
	level.Start();
	Frames(level, 2);
	struct Case
	{
		const char* path;
		Vec3 size;
	};
	// Near and far trims run along x and take the ground's width, left and right ones run along z
	// and take its length. The other two sizes stay 0.3 and 0.06 on both grounds.
	const Case cases[] = {
		{"Long/EdgeNear", {6.0f, 0.06f, 0.3f}}, {"Long/EdgeLeft", {0.3f, 0.06f, 48.0f}},
		{"Square/EdgeFar", {12.0f, 0.06f, 0.3f}}, {"Square/EdgeRight", {0.3f, 0.06f, 12.0f}},
	};
	for (const Case& c : cases)
	{
		const GameObject* trim = level.Find(c.path);
		ASSERT_NE(trim, nullptr) << c.path;
		// LossyScale includes the parents' scale. Under Long, a trim 0.3 deep needs a local z
		// scale of 0.3 / 48 = 0.00625, and under Square a height of 0.06 needs 0.06 / 2 = 0.03.
		const Vec3 size = trim->transform().LossyScale();
		EXPECT_NEAR(size.x, c.size.x, 1e-4f) << c.path;
		EXPECT_NEAR(size.y, c.size.y, 1e-4f) << c.path;
		EXPECT_NEAR(size.z, c.size.z, 1e-4f) << c.path;
	}
}

} // namespace
} // namespace lineup
