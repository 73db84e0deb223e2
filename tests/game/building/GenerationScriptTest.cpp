// The brick grid generator: the draw bands, one draw per cell in row-major order, the creation step
// (positions, kinds, plain bricks, holes, the parent) and the clearing of the previous grid.
#include "engine/core/Random.h"
#include "game/building/GenerationScript.h"
#include "game/support/PieceScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lineup {
namespace {

// Checks how GenerationScript turns random draws into a grid of objects. CellFor maps a draw from
// 0 to 100 to a hole, a kind or no kind; CreateRoad draws once per cell, keeps the results in
// LastDraw and lists the objects it makes in CoinsList. The tests use LastDraw as the key to
// CoinsList: both run in the same order, but holes have no entry in the second. Each CreateRoad
// call first destroys what the previous one made.
class GenerationScriptTest : public PieceScene
{
protected:
	GenerationScript& Wall(const std::string& fields)
	{
		// The fields follow a comma in the JSON, so at least one must be given.
		return Get<GenerationScript>(Make(R"({"root": {"name": "Wall", "components": [{"type": "GenerationScript", )" + fields + "}]}}"));
	}
};

struct BandCase
{
	float r;
	int cell;
};

TEST_F(GenerationScriptTest, EachDrawFallsIntoTheHoleBandAKindsBandOrAboveThemAll)
{
	GenerationScript& two = Wall(R"("rowNumber": 0, "objectChances": [])");
	// Set after loading, because a chance without a template is rejected at load. With the default
	// hole chance of 0.5 the bands end at 0.5, 0.5 + 50 = 50.5 and 50.5 + 49.5 = 100, and each
	// upper edge belongs to its band.
	two.objectChances = {50.0f, 49.5f};
	const BandCase bands[] = {{0.0f, GenerationScript::kHole}, {0.5f, GenerationScript::kHole}, {0.5001f, 0}, {50.5f, 0}, {50.51f, 1},
		{100.0f, 1}};
	for (const BandCase& b : bands)
		EXPECT_EQ(two.CellFor(b.r), b.cell) << "r = " << b.r;

	two.objectChances = {10.0f};
	EXPECT_EQ(two.CellFor(10.5f), 0);
	EXPECT_EQ(two.CellFor(10.51f), GenerationScript::kNoKind) << "above every band: nothing";
	two.objectChances.clear();
	EXPECT_EQ(two.CellFor(0.51f), GenerationScript::kNoKind) << "no kinds: every cell but a hole gets nothing";
}

TEST_F(GenerationScriptTest, OneDrawPerCellInRowMajorOrder)
{
	GenerationScript& wall = Wall(R"("rowNumber": 7, "columnNumber": 9, "holeChance": 20, "objectChances": [])");
	// A copy, not a reference, taken right before the call, so it replays the draws CreateRoad is
	// about to make.
	Random copy = game.world->random();
	wall.CreateRoad();
	ASSERT_EQ(wall.LastDraw().size(), 63u);
	for (size_t i = 0; i < wall.LastDraw().size(); ++i)
		EXPECT_EQ(wall.LastDraw()[i], wall.CellFor(copy.Range(0.0f, 100.0f))) << "cell " << i;
	// The next values agree only if CreateRoad drew exactly 63 times.
	EXPECT_EQ(copy.Value(), game.world->random().Value()) << "no other draw";
}

TEST_F(GenerationScriptTest, TheDefaultHoleChanceMakesAboutOneHoleInTwoHundred)
{
	GenerationScript& wall = Wall(R"("objectChances": [])");
	wall.CreateRoad();
	ASSERT_EQ(wall.LastDraw().size(), 4000u);
	int holes = 0;
	for (int c : wall.LastDraw())
		holes += c == GenerationScript::kHole;
	// A chance of 0.5 in 100 over 4000 cells gives 20 holes on average with a deviation of about
	// 4.5, so the limits leave wide room.
	EXPECT_GE(holes, 6);
	EXPECT_LE(holes, 40);
	EXPECT_TRUE(wall.CoinsList().empty()) << "no templates and no bricks: nothing is made";
}

TEST_F(GenerationScriptTest, CellsStandOnTheGridUnderTheParentAndTheNextCallClearsThem)
{
	LoadAs("test/gem", R"({"root": {"name": "Gem"}})");
	GameObject& level = game.scene().CreateObject("Level");
	level.transform().SetPosition(Vec3(0.0f, 0.0f, 100.0f));
	GameObject& o = Make(R"({"root": {"name": "Wall",
		"components": [{"type": "GenerationScript", "objectPrefabs": ["test/gem"], "bricks": ["Red", "Blue"], "parentObject": "Bricks",
			"centerTopBorder": [0, 10, 5], "rowNumber": 3, "columnNumber": 4, "brickWidth": 2, "brickHeight": 1.5,
			"holeChance": 25, "objectChances": [25]}],
		"children": [{"name": "Bricks"},
			{"name": "Red", "active": false, "position": [0, -50, 0]}, {"name": "Blue", "active": false, "position": [0, -50, 0]}]}})",
		Vec3(0.0f), &level);
	GenerationScript& wall = Get<GenerationScript>(o);
	GameObject& parent = *o.FindByPath("Bricks");
	wall.CreateRoad();
	const std::vector<int>& draw = wall.LastDraw();
	ASSERT_EQ(draw.size(), 12u);
	size_t made = 0;
	int kinds[3] = {0, 0, 0};
	// Draws up to 25 are holes, up to 50 gems, and the rest have no kind and become plain bricks.
	// The check below makes sure that this draw covers all three cases.
	for (int c : draw)
		++kinds[c == GenerationScript::kHole ? 0 : (c == 0 ? 1 : 2)];
	EXPECT_TRUE(kinds[0] > 0 && kinds[1] > 0 && kinds[2] > 0) << "holes, gems and plain bricks all drawn";
	for (int i = 0; i < 3; ++i)
		for (int j = 0; j < 4; ++j)
		{
			const int cell = draw[static_cast<size_t>(i * 4 + j)];
			if (cell == GenerationScript::kHole)
				continue;
			ASSERT_LT(made, wall.CoinsList().size());
			// The index moves on only for cells that are not holes, which keeps the list in step
			// with the draws.
			const GameObject& m = *wall.CoinsList()[made++].Get();
			// Plain bricks alternate by cell index: cell 4, the first of row 1, is even and so Red
			// again, as in row 0.
			EXPECT_EQ(m.Name(), cell == 0 ? "Gem" : ((i * 4 + j) % 2 == 0 ? "Red" : "Blue")) << i << "," << j;
			EXPECT_EQ(m.Parent(), &parent);
			EXPECT_TRUE(m.ActiveSelf());
			// Relative to Bricks, the columns stand at x = -3, -1, 1 and 3, and the rows go down
			// from y = 10 to 8.5 and 7.
			EXPECT_NEAR(glm::length(m.transform().LocalPosition() - Vec3((static_cast<float>(j) - 1.5f) * 2.0f, 10.0f - 1.5f * static_cast<float>(i), 5.0f)),
				0.0f, 1e-5f);
		}
	EXPECT_EQ(made, wall.CoinsList().size()) << "holes get nothing";
	EXPECT_GT(made, 0u);

	// Copied, because the next call empties the list itself. With no rows that call only clears,
	// and no frame passes before the references are checked.
	const std::vector<ObjectRef> before = wall.CoinsList();
	wall.rowNumber = 0;
	wall.CreateRoad();
	for (const ObjectRef& r : before)
		EXPECT_EQ(r, nullptr) << "destroyed at once";
	EXPECT_TRUE(wall.CoinsList().empty());
	EXPECT_TRUE(wall.LastDraw().empty());
	EXPECT_FALSE(o.FindByPath("Red")->ActiveSelf()) << "the pattern bricks stay hidden";
}

TEST_F(GenerationScriptTest, EveryKindThatCanBeDrawnNeedsATemplate)
{
	LoadErrors errors;
	errors.library = game.library.get();
	EXPECT_EQ(game.library->LoadFromText("test/bad_wall",
				  R"({"root": {"name": "W", "components": [{"type": "GenerationScript", "objectChances": [10, 0, -1]}]}})", errors),
		nullptr);
	const std::string text = errors.ToString();
	EXPECT_NE(text.find("GenerationScript.objectChances[0]"), std::string::npos) << text;
	// Chance 0 passes without a template, while 10 and the negative entry are both reported.
	EXPECT_EQ(text.find("GenerationScript.objectChances[1]"), std::string::npos) << "a kind of chance 0 is never drawn: " << text;
	EXPECT_NE(text.find("GenerationScript.objectChances[2]"), std::string::npos) << text;
}

} // namespace
} // namespace lineup
