// The two block levels of the campaign played through the main scene as a player would: taps on the
// screen seen through the main camera, at 60 frames a second.
//   Cell field: a run aimed through the field at the finish beyond it, breaking the walls on the way
//   as it goes, wins; the same run without breaking them ends on a wall.
//   Falling blocks: hops from person to person while blocks drop, stack and chase; breaking the
//   regrowing block in front of the finish lets the last run win.
#include "engine/content/Template.h"
#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "game/blocks/ObjectScript.h"
#include "game/building/CubesGeneratorScript.h"
#include "game/building/GrowingScript.h"
#include "game/building/InfiniteSpawnScript.h"
#include "game/building/MapCreationScript.h"
#include "game/common/Heading.h"
#include "game/common/ScreenRay.h"
#include "game/hero/MainScript.h"
#include "game/level/LevelScript.h"
#include "game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace lineup {
namespace {

constexpr int v = MapCreationScript::v;

class BlockLevel
{
public:
	/// The main scene at the stored level that plays `levelTemplate`, with the world's generator
	/// seeded by `seed`.
	BlockLevel(const std::string& levelTemplate, uint32_t seed) : game(RepoContentDir(), seed)
	{
		game.world->prefs().SetInt(LevelScript::kLevelKey, LevelNumber(levelTemplate));
		game.SpawnMain();
		game.Simulate(1.5f);
		game.Go();
		game.Simulate(0.2f);
	}
	/// The stored level number whose level is `levelTemplate` in the main scene's list; 0 if absent.
	int LevelNumber(const std::string& levelTemplate)
	{
		const Template* main = game.Load(game.project.mainScene);
		GameObject* flow = main == nullptr ? nullptr : main->Root().FindByPath("LevelObject");
		const LevelScript* levels = flow == nullptr ? nullptr : flow->GetComponent<LevelScript>();
		for (size_t i = 0; levels != nullptr && i < levels->levels.size(); ++i)
			if (levels->levels[i].tmpl->Name() == levelTemplate)
				return static_cast<int>(i) + 1;
		ADD_FAILURE() << levelTemplate << " is not in the main scene's levels";
		return 0;
	}
	MainScript* Hero() { return game.FindComponent<MainScript>(tags::Ball()); }
	/// Where a world point shows on the (headless, nominal) screen through the main camera.
	Vec2 PixelOf(const Vec3& world)
	{
		GameObject* camera = game.Find(tags::MainCamera());
		const ScreenView view{camera->transform().Position(), camera->transform().Rotation(),
			camera->GetComponent<Camera>()->fieldOfView, game.world->input().ScreenSize()};
		return WorldToScreenPoint(view, world).value_or(Vec2(-1.0f));
	}
	/// The hero's feet on the screen: a tap there hits no block, so it only launches.
	Vec2 HeroPixel() { return PixelOf(Hero()->transform().Position()); }
	/// A press and a release at `pixels`, one frame each.
	void Tap(const Vec2& pixels)
	{
		game.PointerDown(pixels);
		game.Frame();
		game.PointerUp(pixels);
		game.Frame();
	}
	/// A launch toward `target`: a press on the hero's feet, a drag sideways by the turn over the hero's
	/// sensitivity, a release, one frame each.
	void LaunchAt(const Vec3& target)
	{
		const MainScript& hero = *Hero();
		const Vec3 from = hero.transform().Position();
		const float turn = ShortestAngle(hero.BaseAngle(), HeadingOfOffset(target.x - from.x, target.z - from.z, hero.BaseAngle()));
		const Vec2 at = HeroPixel();
		game.PointerDown(at);
		game.Frame();
		game.PointerMove(at + Vec2(turn / hero.sensivity, 0.0f));
		game.Frame();
		game.PointerUp(at + Vec2(turn / hero.sensivity, 0.0f));
		game.Frame();
	}
	/// Runs frames until the hero's level state leaves 1 or `seconds` pass; the final state.
	int PlayUntilEnd(float seconds, const std::function<void()>& eachFrame = {})
	{
		for (int f = 0; f < static_cast<int>(seconds * 60.0f); ++f)
		{
			MainScript* hero = Hero();
			if (hero == nullptr || hero->gameState != 1)
				break;
			if (eachFrame)
				eachFrame();
			game.Frame();
		}
		MainScript* hero = Hero();
		return hero == nullptr ? -1 : hero->gameState;
	}

	GameFixture game;
};

/// Wall cells whose block a hero running from `from` to `to` would touch, nearest first.
std::vector<int> WallsOnTheWay(const MapCreationScript& m, const Vec3& from, const Vec3& to)
{
	const Vec2 a(from.x, from.z);
	const Vec2 way = Vec2(to.x, to.z) - a;
	const float length = glm::length(way);
	std::vector<std::pair<float, int>> found;
	for (int x = 0; x < m.mapWidth; ++x)
		for (int y = 0; y < m.mapHeight; ++y)
		{
			if (!m.ColorIsBanned(m.ColorAt(x, y)))
				continue;
			const Vec3 c = m.TransformCellToPosition(x * v + y);
			const float along = glm::dot(Vec2(c.x, c.z) - a, way) / length;
			const Vec2 nearest = a + way * (std::clamp(along, 0.0f, length) / length);
			// The hero's half width and half a cell, with a little to spare.
			if (glm::length(Vec2(c.x, c.z) - nearest) < 0.3f + 0.55f + 0.1f)
				found.emplace_back(along, x * v + y);
		}
	std::sort(found.begin(), found.end());
	std::vector<int> walls;
	for (const auto& [along, cell] : found)
		walls.push_back(cell);
	return walls;
}

MapCreationScript* FieldOf(BlockLevel& level)
{
	GameObject* root = level.game.scene().FindRoot("CellField");
	GameObject* field = root == nullptr ? nullptr : root->FindByPath("Field");
	return field == nullptr ? nullptr : field->GetComponent<MapCreationScript>();
}

Vec3 FinishOf(BlockLevel& level)
{
	GameObject* root = level.game.scene().FindRoot("CellField");
	GameObject* finish = root == nullptr ? nullptr : root->FindByPath("Finish");
	return finish == nullptr ? Vec3(0.0f) : finish->transform().Position();
}

/// A seed whose field has walls on the way from the hero to the finish (the field is drawn from the
/// world's seed).
uint32_t SeedWithWallsAhead()
{
	for (uint32_t seed = 1; seed < 40; ++seed)
	{
		BlockLevel level("levels/cell_field", seed);
		if (const MapCreationScript* field = FieldOf(level);
			field != nullptr && WallsOnTheWay(*field, level.Hero()->transform().Position(), FinishOf(level)).size() >= 2)
			return seed;
	}
	return 0;
}

TEST(CellFieldLevel, BreakingTheWallsAheadWinsAndRunningIntoThemLoses)
{
	const uint32_t seed = SeedWithWallsAhead();
	ASSERT_NE(seed, 0u) << "no field among the seeds tried has two walls in the hero's column";

	BlockLevel careless("levels/cell_field", seed);
	ASSERT_NE(FieldOf(careless), nullptr);
	careless.LaunchAt(FinishOf(careless)); // nothing breaks
	EXPECT_EQ(careless.PlayUntilEnd(6.0f), 2) << "a wall on the way kills it";

	BlockLevel player("levels/cell_field", seed);
	MapCreationScript& field = *FieldOf(player);
	ASSERT_FALSE(field.CubeObjects().empty());
	const std::vector<int> walls = WallsOnTheWay(field, player.Hero()->transform().Position(), FinishOf(player));
	player.LaunchAt(FinishOf(player));
	int taps = 0;
	bool down = false;
	const int state = player.PlayUntilEnd(8.0f, [&] {
		// Each frame, press (or release) on the nearest wall still standing on the way.
		if (down)
		{
			player.game.PointerUp(player.HeroPixel());
			down = false;
			return;
		}
		for (int cell : walls)
			if (field.ColorAt(cell / v, cell % v) != -1)
			{
				player.game.PointerDown(player.PixelOf(field.TransformCellToPosition(cell) + Vec3(0.0f, 0.9f, 0.0f)));
				down = true;
				++taps;
				return;
			}
	});
	EXPECT_EQ(state, 3) << "the level is won";
	EXPECT_GE(taps, 1);
	for (int cell : walls)
		EXPECT_EQ(field.ColorAt(cell / v, cell % v), -1) << "wall at row " << cell % v << " broken";
}

TEST(CellFieldLevel, TheWayIsShownFromTheStart)
{
	BlockLevel level("levels/cell_field", 1);
	GameObject* taps = level.game.scene().FindRoot("CellField")->FindByPath("Taps");
	ASSERT_NE(taps, nullptr);
	int shown = 0;
	for (GameObject* marker : taps->Children())
		shown += marker->ActiveSelf();
	EXPECT_GE(shown, 12) << "one dot per row at least";
}

TEST(FallingBlocksLevel, HopsAndABrokenGuardWin)
{
	BlockLevel level("levels/cube_spawners", 1);
	GameObject* root = level.game.scene().FindRoot("FallingBlocks");
	ASSERT_NE(root, nullptr);
	auto& drops = *root->FindByPath("Drops")->GetComponent<CubesGeneratorScript>();
	auto& tower = *root->FindByPath("Tower")->GetComponent<InfiniteSpawnScript>();
	auto& spots = *root->FindByPath("Spots")->GetComponent<GrowingScript>();
	ASSERT_EQ(spots.GrowedCubes().size(), 3u);

	for (int person = 0; person < 3; ++person)
	{
		level.Tap(level.HeroPixel());
		level.game.Simulate(1.4f);
		ASSERT_EQ(level.Hero()->gameState, 1) << "after hop " << person + 1;
	}
	EXPECT_EQ(level.Hero()->currentPower, 4) << "three people recruited";
	EXPECT_FALSE(drops.CubesList().empty()) << "blocks dropped in the meantime";
	EXPECT_GE(tower.CubesList().size(), 5u) << "the tower grew";

	// The middle guard stands in the way to the finish: tap it, and the same release runs the hero on.
	ASSERT_NE(spots.GrowedCubes()[1], nullptr);
	GameObject& guard = *spots.GrowedCubes()[1];
	level.Tap(level.PixelOf(guard.transform().Position() + Vec3(0.0f, 0.5f, 0.0f)));
	EXPECT_FALSE(guard.GetComponent<ObjectScript>()->isAlive);
	EXPECT_EQ(level.PlayUntilEnd(4.0f), 3) << "the level is won";
}

} // namespace
} // namespace lineup
