// The four level-piece levels of the campaign played through the main scene as a player would (drags
// from the hero through the main camera toward each person and the finish, 60 frames a second),
// checking that every piece acts where the player sees it:
//   Coin road: coins laid along the route at the start and picked up on the way, road objects,
//   sliding and crushing hazards, the sweeper, trees that go once passed, spectators' looks.
//   Farmyard: pigs that hop and bolt, eggs that hatch chicks, the bot placed in the pen, the shop's
//   client and goods, the barn wall laid at the start.
//   Slime field: slimes that appear when the run starts and spread over the tiles onto the road; a
//   prompt run wins, a dawdler is caught.
//   Zombie gate: bursts of zombies, walls built as the hero passes and worn down by zombies,
//   barricades that give way.
#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/Rigidbody.h"
#include "game/blocks/CreatedObstacleScript.h"
#include "game/blocks/CreationScript.h"
#include "game/blocks/EggScript.h"
#include "game/blocks/PigScript.h"
#include "game/building/CoinsCreationScript.h"
#include "game/building/GenerationScript.h"
#include "game/common/Heading.h"
#include "game/common/ScreenRay.h"
#include "game/crowd/CoinScript.h"
#include "game/hero/MainScript.h"
#include "game/level/GlobalScript.h"
#include "game/level/LevelScript.h"
#include "game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace lineup {
namespace {

/// The stored level number that plays `name` ("levels/coin_road"), from the main scene's list; 0 when
/// it is not listed.
int LevelNumberOf(GameFixture& game, const std::string& name)
{
	const Template* main = game.Load(game.project.mainScene);
	GameObject* flow = main == nullptr ? nullptr : main->Root().FindByPath("LevelObject");
	const LevelScript* levels = flow == nullptr ? nullptr : flow->GetComponent<LevelScript>();
	if (levels == nullptr)
		return 0;
	for (size_t i = 0; i < levels->levels.size(); ++i)
		if (levels->levels[i] && levels->levels[i].tmpl->Name() == name)
			return static_cast<int>(i) + 1;
	return 0;
}

class PiecesLevel
{
public:
	/// The main scene at the level playing `name`, 1.5 s on the start screen (then `beforeGo`, if
	/// given), then the go-on action: the run is on.
	PiecesLevel(const std::string& name, const std::string& rootName, const std::function<void(PiecesLevel&)>& beforeGo = {})
		: game(RepoContentDir(), 1)
	{
		number = LevelNumberOf(game, name);
		game.world->prefs().SetInt(LevelScript::kLevelKey, number);
		game.SpawnMain();
		root = game.scene().FindRoot(rootName);
		game.Simulate(1.5f);
		if (root != nullptr && beforeGo)
			beforeGo(*this);
		game.Go();
		game.Simulate(0.2f);
	}
	MainScript* Hero() { return game.FindComponent<MainScript>(tags::Ball()); }
	GameObject& Part(const char* path)
	{
		GameObject* o = root->FindByPath(path);
		if (o == nullptr)
		{
			ADD_FAILURE() << "no " << path;
			return game.scene().CreateObject("Missing");
		}
		return *o;
	}
	Vec2 PixelOf(const Vec3& world)
	{
		GameObject* camera = game.Find(tags::MainCamera());
		const ScreenView view{camera->transform().Position(), camera->transform().Rotation(),
			camera->GetComponent<Camera>()->fieldOfView, game.world->input().ScreenSize()};
		return WorldToScreenPoint(view, world).value_or(Vec2(-1.0f));
	}
	void Run(float seconds, const std::function<void()>& eachFrame = {})
	{
		for (int f = 0; f < static_cast<int>(std::lround(seconds * 60.0f)); ++f)
		{
			if (eachFrame)
				eachFrame();
			game.Frame();
		}
	}
	/// Launches at each of `targets` (paths under the level's root; one no longer there is passed over)
	/// in turn, as a player would: a press on the hero's feet, a drag sideways by the turn to the target
	/// over the hero's sensitivity, a release, and a look once the run stops; stops when the level
	/// ends. Then 2 s more. The hero's level state.
	int AimedRuns(const std::vector<std::string>& targets, const std::function<void()>& eachFrame = {})
	{
		for (size_t i = 0; i < targets.size() && Hero() != nullptr && Hero()->gameState == 1; ++i)
		{
			const GameObject* target = root->FindByPath(targets[i]);
			if (target == nullptr || target->IsDestroyed())
				continue;
			const MainScript& hero = *Hero();
			const Vec3 from = hero.transform().Position();
			const Vec3 to = target->transform().Position();
			const float turn = ShortestAngle(hero.BaseAngle(), HeadingOfOffset(to.x - from.x, to.z - from.z, hero.BaseAngle()));
			const Vec2 at = PixelOf(from);
			const Vec2 released = at + Vec2(turn / hero.sensivity, 0.0f);
			game.PointerDown(at);
			game.Frame();
			game.PointerMove(released);
			game.Frame();
			game.PointerUp(released);
			game.Frame();
			// The run, then a moment to look before the next drag.
			for (int f = 0; f < 180 && Hero() != nullptr && Hero()->IsHeroMoving(); ++f)
				Run(1.0f / 60.0f, eachFrame);
			Run(0.3f, eachFrame);
		}
		Run(2.0f, eachFrame);
		return Hero() == nullptr ? -1 : Hero()->gameState;
	}
	/// Live objects whose name starts with `prefix`.
	std::vector<GameObject*> Named(const std::string& prefix) const
	{
		std::vector<GameObject*> out;
		for (GameObject* o : game.world->scene().Objects())
			if (o != nullptr && !o->IsDestroyed() && o->Name().starts_with(prefix))
				out.push_back(o);
		return out;
	}

	GameFixture game;
	int number = 0;
	GameObject* root = nullptr;
};

TEST(CoinRoadLevel, CoinsRoadsMoversTreesAndLooksPlayAlongAWin)
{
	PiecesLevel level("levels/coin_road", "CoinRoad");
	ASSERT_GT(level.number, 0) << "listed in the main scene";
	ASSERT_NE(level.root, nullptr);
	const CoinsCreationScript& route = *level.Part("Route").GetComponent<CoinsCreationScript>();
	EXPECT_GE(route.CoinsList().size(), 20u) << "coins laid when the level starts";
	for (const ObjectRef& c : route.CoinsList())
		EXPECT_EQ(c->Parent(), &level.Part("Route"));
	EXPECT_EQ(level.Named("RoadMarker").size(), 2u) << "CreateRoad and CreateHumans";
	std::set<std::string> looks;
	for (GameObject* o : level.Named("Spectator"))
		looks.insert(o->FindByPath("Body")->GetComponent<MeshRenderer>()->MaterialName());
	EXPECT_GE(looks.size(), 2u) << "spectators wear random looks";
	const size_t trees = level.Named("Tree").size();
	ASSERT_GE(trees, 18u);

	float sliderLo = 99.0f, sliderHi = -99.0f, crusherHi = 0.0f, sweep = 0.0f;
	const Quat sweepStart = level.Part("Sweeper").transform().Rotation();
	const int state = level.AimedRuns({"Person1", "Person2", "Person3", "Person4", "Person5", "Finish"}, [&] {
		const float x = level.Part("SliderA").transform().Position().x;
		sliderLo = std::min(sliderLo, x);
		sliderHi = std::max(sliderHi, x);
		crusherHi = std::max(crusherHi, level.Part("Crusher").transform().Position().y);
		sweep = std::max(sweep, glm::length(level.Part("Sweeper").transform().Rotation() * Vec3(1, 0, 0) - sweepStart * Vec3(1, 0, 0)));
	});
	EXPECT_EQ(state, 3) << "the level is won";
	EXPECT_NEAR(sliderLo, 3.2f, 0.05f);
	EXPECT_NEAR(sliderHi, 5.8f, 0.05f) << "the slider runs out and back";
	EXPECT_NEAR(crusherHi, 3.0f, 0.05f) << "the crusher rises 2.5";
	EXPECT_GT(sweep, 1.9f) << "the sweeper turned past a right angle";
	int picked = 0;
	for (const ObjectRef& c : route.CoinsList())
		picked += c == nullptr || !c->GetComponent<CoinScript>()->IsActive();
	EXPECT_GE(picked, 10) << "coins on the hero's way are picked up";
	const float heroZ = level.Hero()->transform().Position().z;
	for (const GameObject* t : level.Named("Tree"))
		EXPECT_GT(t->transform().Position().z, heroZ - 10.0f) << t->Name() << ": passed by more than 10 yet still there";
	EXPECT_LT(level.Named("Tree").size(), trees / 2);
}

TEST(FarmyardLevel, PigsEggsTheBotTheShopAndTheWallPlayAlongAWin)
{
	PiecesLevel level("levels/farmyard", "Farmyard");
	ASSERT_GT(level.number, 0);
	ASSERT_NE(level.root, nullptr);
	EXPECT_GE(level.Part("BarnWall").GetComponent<GenerationScript>()->CoinsList().size(), 60u) << "the barn wall is laid at the start";
	const std::vector<GameObject*> penBot = level.Part("PenBot").Children();
	ASSERT_EQ(penBot.size(), 2u);
	EXPECT_NE(penBot[1]->GetComponent<PigScript>(), nullptr) << "a random pig in the pen";
	EXPECT_FALSE(level.Part("Shop/Clients/Farmer").ActiveSelf());

	bool fled = false, hopped = false;
	const int state = level.AimedRuns({"Person1", "Person2", "Person3", "Person4", "Finish"}, [&] {
		for (GameObject* o : level.game.world->scene().Objects())
			if (const PigScript* pig = o->IsDestroyed() ? nullptr : o->GetComponent<PigScript>())
			{
				fled = fled || pig->RunAwayTimer() > 0.0f;
				hopped = hopped || o->GetComponent<Rigidbody>()->Velocity().y > 2.0f;
			}
	});
	EXPECT_EQ(state, 3) << "the level is won";
	EXPECT_TRUE(fled) << "a pig bolted from the hero";
	EXPECT_TRUE(hopped) << "a pig hopped";
	for (const char* egg : {"Egg1", "Egg2", "Egg3"})
		EXPECT_FALSE(level.Part(egg).GetComponent<EggScript>()->IsAlive()) << egg << " hatched";
	EXPECT_EQ(level.Named("Chick").size(), 9u);
	EXPECT_TRUE(level.Part("Shop/Clients/Farmer").ActiveSelf()) << "the shop shows its client";
	EXPECT_TRUE(level.Part("Shop/Board/Eggs").ActiveSelf());
	EXPECT_FALSE(level.Part("Shop/Board/Milk").ActiveSelf());
}

int SlimesOnTheRoad(const GlobalScript& registry)
{
	int n = 0;
	for (const ObjectRef& s : registry.cubesList)
		n += s != nullptr && std::fabs(s->transform().Position().x) < 1.5f;
	return n;
}

TEST(SlimeFieldLevel, SlimesAppearWithTheRunAndSpreadOntoTheRoad)
{
	bool shownBeforeGo = true;
	PiecesLevel level("levels/slime_field", "SlimeField", [&](PiecesLevel& l) { shownBeforeGo = l.Part("Seeds").ActiveSelf(); });
	ASSERT_GT(level.number, 0);
	ASSERT_NE(level.root, nullptr);
	EXPECT_FALSE(shownBeforeGo) << "no slime spreads on the start screen";
	EXPECT_TRUE(level.Part("Seeds").ActiveSelf()) << "shown when the run starts";
	GlobalScript& registry = *level.game.FindComponent<GlobalScript>(tags::Global());
	EXPECT_TRUE(registry.cubesList.empty());
	level.Run(2.6f);
	EXPECT_GE(registry.cubesList.size(), 12u) << "the first spread";
	EXPECT_EQ(SlimesOnTheRoad(registry), 0);
	level.Run(5.5f);
	EXPECT_GE(registry.cubesList.size(), 60u);
	EXPECT_GT(SlimesOnTheRoad(registry), 5) << "the road is reached after three spreads";
	for (const ObjectRef& s : registry.cubesList)
	{
		if (s != nullptr)
		{
			EXPECT_GT(s->transform().Position().y, -0.2f) << "every copy stands on ground";
		}
	}
}

TEST(SlimeFieldLevel, APromptRunWinsAndADawdlerIsCaught)
{
	const std::vector<std::string> kSlimeRoute{"Person1", "Person2", "Person3", "Person4", "Finish"};
	PiecesLevel prompt("levels/slime_field", "SlimeField");
	EXPECT_EQ(prompt.AimedRuns(kSlimeRoute), 3);

	PiecesLevel dawdler("levels/slime_field", "SlimeField");
	dawdler.Run(9.0f);
	EXPECT_EQ(dawdler.AimedRuns(kSlimeRoute), 2) << "the slimes on the road kill the hero or the people ahead";
}

TEST(ZombieGateLevel, BurstsWallsAndBarricadesPlayAlongAWin)
{
	PiecesLevel level("levels/zombie_gate", "ZombieGate");
	ASSERT_GT(level.number, 0);
	ASSERT_NE(level.root, nullptr);
	std::set<const GameObject*> zombies;
	int lowestWall = 99;
	ObjectRef barricade(level.Part("Barricade1"));
	const int state = level.AimedRuns({"Person1", "Person2", "Person3", "Person4", "Finish"}, [&] {
		for (GameObject* z : level.Named("Zombie"))
			zombies.insert(z);
		for (const char* s : {"Spot1/Wall", "Spot2/Wall", "Spot3/Wall"})
			lowestWall = std::min(lowestWall, level.Part(s).GetComponent<CreatedObstacleScript>()->hp);
	});
	EXPECT_EQ(state, 3) << "the level is won";
	EXPECT_GE(zombies.size(), 3u) << "a burst came out of the gate";
	for (const char* s : {"Spot1", "Spot2", "Spot3"})
		EXPECT_EQ(level.Part(s).GetComponent<CreationScript>()->color2Price, 0)
			<< s << " was built as the hero passed (a build spends the prices; a reset restores only the first)";
	EXPECT_LT(lowestWall, 4) << "zombies wore a wall down";
	EXPECT_EQ(barricade, nullptr) << "the barricade beside the second person gave way";
}

} // namespace
} // namespace lineup
