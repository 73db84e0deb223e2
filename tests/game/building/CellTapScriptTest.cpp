// The grid levels' tap piece: a press on a cube breaks it through the map (with the ripple) or by
// itself, and the markers show the way from the hero's cell to the last row.
#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "game/blocks/ObjectScript.h"
#include "game/building/CellTapScript.h"
#include "game/building/MapCreationScript.h"
#include "game/common/ScreenRay.h"
#include "game/hero/MainScript.h"
#include "game/support/GameFixture.h"
#include "game/support/StateOf.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

// Plays presses on a small grid of cubes through the real input and camera path, and checks which
// cells empty and which way the markers show. The fixture's constructor sets up templates, camera
// and hero, and Level then spawns the field with its tap piece and fills in `map`, which PixelOf
// needs to aim at a cell. Input set on the fixture takes effect in the next Frame, so each check
// follows one. Cells are numbered x * v + y, so dividing by v gives the column and the remainder
// gives the row.
constexpr int v = MapCreationScript::v;

class CellTapScriptTest : public testing::Test
{
protected:
	CellTapScriptTest()
	{
		// The cube's layer has to match the tapMask in Level, and its box collider, from y 0 to 1,
		// is what a press can hit.
		game.LoadText("test/tap_cube", R"({"root": {"name": "Cube", "tag": "Obstacles", "layer": "Obstacles", "components": [
			{"type": "ObjectScript", "cubeColors": [[1, 0, 0]], "isFollowingPlayer": false},
			{"type": "MeshRenderer"}, {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [1, 1, 1]}]}})");
		game.LoadText("test/dot", R"({"root": {"name": "Dot"}})");
		camera = &game.scene().CreateObject("MainCamera");
		camera->SetTag(tags::MainCamera());
		camera->transform().SetPosition(Vec3(0.0f, 9.0f, -4.0f));
		camera->transform().SetLocalEulerAngles(Vec3(50.0f, 0.0f, 0.0f));
		camera->AddComponent<Camera>();
		GameObject& h = game.scene().CreateObject("Hero");
		h.SetTag(tags::Ball());
		hero = &h.AddComponent<MainScript>();
		// With its script disabled the hero is just a position and a set of flags, which the tests
		// change by hand.
		hero->SetEnabled(false);
		hero->isStarted = true;
	}
	CellTapScript& Level(bool cluster, const std::string& marker = "test/dot")
	{
		// With no holes and a single cube template, all 30 cells of the 5 by 6 field start with
		// colour 0. That makes the whole field one connected cluster when singleCubeDestruction is
		// off.
		const Template* t = game.LoadText("test/tap_level", std::string(R"({"root": {"name": "Level", "children": [
			{"name": "Field", "components": [{"type": "MapCreationScript", "mapWidth": 5, "mapHeight": 6, "mapDeltaZ": 3,
				"chanceOfHole": 0, "cubeChances": [1], "sameColorChance": [0], "cubePrefabs": ["test/tap_cube"],
				"singleCubeDestruction": )") + (cluster ? "false" : "true") + R"(}]},
			{"name": "Taps", "components": [{"type": "CellTapScript", "mapObject": "Field", "pathMarker": ")" + marker + R"(",
				"tapMask": ["Obstacles"]}]}]}})");
		if (t == nullptr)
			return game.scene().CreateObject("Taps").AddComponent<CellTapScript>();
		GameObject& level = game.Spawn(*t);
		map = level.FindByPath("Field")->GetComponent<MapCreationScript>();
		return *level.FindByPath("Taps")->GetComponent<CellTapScript>();
	}
	/// Where the top centre of cell (x, y)'s cube shows on the screen.
	Vec2 PixelOf(int x, int y)
	{
		// The view must agree with the camera the tap piece looks through, field of view included,
		// or the pixel would land on another cell.
		const ScreenView view{camera->transform().Position(), camera->transform().Rotation(), 60.0f, game.world->input().ScreenSize()};
		// 0.9 is just under the top of the collider at y 1, so the ray through this pixel enters
		// the cube by its top face close to the middle.
		const std::optional<Vec2> p = WorldToScreenPoint(view, map->TransformCellToPosition(x * v + y) + Vec3(0.0f, 0.9f, 0.0f));
		EXPECT_TRUE(p.has_value());
		return p.value_or(Vec2(0.0f));
	}

	GameFixture game;
	GameObject* camera = nullptr;
	MainScript* hero = nullptr;
	MapCreationScript* map = nullptr;
};

TEST_F(CellTapScriptTest, APressBreaksTheCubeUnderThePointer)
{
	CellTapScript& taps = Level(false);
	game.Frame();
	ASSERT_EQ(taps.ShownWay().size(), 6u) << "row 0 to row 5, one cell per row";
	// The way is stored from the last row back to the hero, so back() is the hero's end of it.
	EXPECT_EQ(taps.ShownWay().back(), 1 * v + 0) << "the hero's column 2 ties with its neighbours: the left one";

	game.PointerDown(PixelOf(3, 2));
	game.Frame();
	EXPECT_EQ(map->ColorAt(3, 2), -1);
	EXPECT_EQ(map->ColorAt(2, 2), 0);
	EXPECT_EQ(taps.BrokenCubes(), 1);
	// One cube of 5 * 6 = 30 is gone. Its neighbours share its colour and stay, because this level
	// breaks cubes singly.
	EXPECT_EQ(map->CubeObjects().size(), 29u);

	game.PointerMove(PixelOf(1, 4)); // held, not pressed: nothing breaks
	game.Frame();
	EXPECT_EQ(map->ColorAt(1, 4), 0);
	game.PointerUp(PixelOf(1, 4));
	game.Frame();
	EXPECT_EQ(taps.BrokenCubes(), 1);
}

TEST_F(CellTapScriptTest, AClusterBreaksInARippleAndTheWayIsShown)
{
	CellTapScript& taps = Level(true);
	game.Frame();
	game.PointerDown(PixelOf(2, 3));
	game.Frame();
	// The whole cluster is counted, and its cells cleared, in the frame of the press, without
	// waiting for a ripple to play out.
	EXPECT_EQ(taps.BrokenCubes(), 30);
	for (int x = 0; x < 5; ++x)
		for (int y = 0; y < 6; ++y)
			EXPECT_EQ(map->ColorAt(x, y), -1);
	// The field is empty now: a way is shown, one marker per cell.
	ASSERT_FALSE(taps.ShownWay().empty());
	const std::vector<ObjectRef>& markers = StateOf<std::vector<ObjectRef>>(taps, "markers");
	for (size_t i = 0; i < markers.size(); ++i)
	{
		ASSERT_NE(markers[i], nullptr);
		// There can be more markers than cells in the way, and the spare ones must be inactive.
		EXPECT_EQ(markers[i]->ActiveSelf(), i < taps.ShownWay().size());
		if (i < taps.ShownWay().size())
		{
			EXPECT_EQ(markers[i]->transform().Position(), map->TransformCellToPosition(taps.ShownWay()[i]) + Vec3(0.0f, 1.05f, 0.0f));
		}
	}
}

TEST_F(CellTapScriptTest, NoPressCountsBeforeTheRunOrOnEmptyGround)
{
	hero->isStarted = false;
	CellTapScript& taps = Level(false);
	game.Frame();
	game.PointerDown(PixelOf(2, 2));
	game.Frame();
	EXPECT_EQ(map->ColorAt(2, 2), 0);
	hero->isStarted = true;
	game.PointerDown(Vec2(10.0f, 10.0f)); // the sky
	game.Frame();
	// Covers both presses: the one on a cube before the run and the one that hit no cube during
	// it.
	EXPECT_EQ(taps.BrokenCubes(), 0);
}

TEST_F(CellTapScriptTest, TheWayFollowsTheHerosCell)
{
	CellTapScript& taps = Level(false);
	game.Frame();
	// Puts the hero on column 4, row 3, so the way has only rows 3 to 5 left to cross.
	hero->transform().SetPosition(map->TransformCellToPosition(4 * v + 3));
	game.Frame();
	EXPECT_EQ(taps.ShownWay().back(), 4 * v + 3);
	// The remainder by v is the row, and 5 is the last of the 6 rows.
	EXPECT_EQ(taps.ShownWay().front() % v, 5);
}

} // namespace
} // namespace lineup
