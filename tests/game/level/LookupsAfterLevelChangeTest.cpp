// Every component that finds an object by tag works on the new level's objects after a retry: the
// level flow creates the new level in the frame that destroys the old one, so a lookup at creation
// can meet the old objects, and a reference kept from the old level goes empty with it. Each piece
// is tried inside the level (created in that frame) and in the main scene (outliving the level).
#include "engine/core/Scene.h"
#include "game/blocks/EggScript.h"
#include "game/hero/MainScript.h"
#include "game/level/LevelScript.h"
#include "game/support/GameFixture.h"
#include "game/support/StateOf.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace lineup {
namespace {

// Chooses which of the two JSON texts receives the piece, and so which root the owner is searched
// from. A Level piece goes with the old level and is created again with the new one. A Main piece
// is a single instance that lives through the retry, so it has to replace the reference it took
// from the first level.
enum class Place
{
	Level,
	Main
};

// One row of the table: after a retry, the named field of the named component must hold the object
// that carries the tag. In the ChaseBlockInTheLevel row, playerObject of the ObjectScript on Piece
// must be the new level's object tagged Ball.
struct LookupCase
{
	// Becomes the suffix of the generated test name, so it has to be unique in the table and made
	// of letters and digits, without spaces or dashes.
	const char* name;
	/// The piece, a child object named "Piece" (JSON).
	const char* piece;
	/// Path of the object holding the component, from the level or main root: "Piece" or "Player".
	const char* owner;
	// Compared with TypeName() as a whole string, so it must match the registered spelling
	// exactly.
	const char* component;
	// Passed to StateOf as an ObjectRef, so the field named here must be of that type.
	const char* field;
	/// Tag of the object the field must name after the retry (the new level's, or the main scene's).
	const char* tag;
	Place place;
	/// What makes the component use the reference, if it looks it up only when used.
	std::function<void(GameObject& owner)> use;
};

// googletest finds this overload through the argument's namespace. Without it a failing case would
// be printed as the raw bytes of the struct.
void PrintTo(const LookupCase& c, std::ostream* os)
{
	*os << c.name;
}

constexpr const char* kChaseBlock = R"({"template": "templates/chase_block", "name": "Piece", "position": [3, 0, 8]})";
constexpr const char* kZombie = R"({"template": "templates/zombie", "name": "Piece", "position": [3, 0, 14]})";
constexpr const char* kPerson = R"({"template": "templates/person", "name": "Piece", "position": [0, 0, 8]})";
constexpr const char* kBoss = R"({"template": "templates/boss", "name": "Piece", "position": [0, 0, 20]})";
constexpr const char* kSlime = R"({"template": "templates/slime", "name": "Piece", "position": [4, 0.5, 12]})";
constexpr const char* kFailTrigger = R"({"template": "templates/fail_trigger", "name": "Piece", "position": [3, 0.3, 4]})";
constexpr const char* kGrowing = R"({"name": "Piece", "components": [{"type": "GrowingScript", "growingCubes": ["templates/block_red"]}]})";
constexpr const char* kInfinite = R"({"name": "Piece", "components": [{"type": "InfiniteSpawnScript", "growingCubes": ["templates/block_red"], "startDelay": 100}]})";
constexpr const char* kGenerator = R"({"name": "Piece", "components": [{"type": "CubesGeneratorScript", "cubePrefabs": ["templates/block_red"], "startCubeGenerationTime": 100}]})";
constexpr const char* kCellTap = R"({"name": "Piece", "components": [{"type": "CellTapScript"}]})";
constexpr const char* kEgg = R"({"name": "Piece", "position": [5, 0.4, 10], "components": [{"type": "EggScript"}]})";
constexpr const char* kSpawner = R"({"name": "Piece", "components": [{"type": "SpawnScript", "unitsNumbersArray": [0], "unitsTimersArray": [100]}]})";
constexpr const char* kDeactivator = R"({"name": "Piece", "position": [0, 0, 6], "components": [{"type": "ObjectDeactivatorScript"}]})";

// The egg rows need this because their reference is read only after CreateUnit has run. The owner
// must hold an EggScript, since the pointer is used unchecked.
const auto kHatch = [](GameObject& owner) { owner.GetComponent<EggScript>()->CreateUnit(); };

// Builds a level that always has a ground and a Player, with the piece as an optional third child.
// The comma is added together with the piece: an empty string must leave no trailing comma, which
// JSON does not allow.
std::string LevelText(const std::string& piece)
{
	return R"({"root": {"name": "Level", "children": [
		{"template": "templates/ground", "name": "Track", "position": [0, -0.5, 10], "scale": [12, 1, 40]},
		{"template": "templates/player", "name": "Player", "position": [0, 0, 0]})" +
		(piece.empty() ? std::string() : ",\n" + piece) + "]}}";
}

// Builds the scene that outlives the levels. Its LevelScript lists "test/level", the same name the
// test loads LevelText under, so the two strings must stay equal. The piece comes last, after
// LevelObject.
std::string MainText(const std::string& piece)
{
	return R"({"root": {"name": "Main", "children": [
		{"name": "Canvas", "tag": "Canvas", "components": [{"type": "Animator", "controller": "ui"}, {"type": "CanvasScript"}]},
		{"name": "SManager", "tag": "SManager", "components": [{"type": "SManager", "sounds": ["tap", "recruit", "jump", "hit", "win"]}]},
		{"name": "MainCamera", "tag": "MainCamera", "position": [0, 8, -8], "components": [{"type": "Camera"}]},
		{"name": "Global", "tag": "Global", "components": [{"type": "GlobalScript"}]},
		{"name": "LevelObject", "tag": "LevelObject", "components": [{"type": "LevelScript", "levels": ["test/level"]}]})" +
		(piece.empty() ? std::string() : ",\n" + piece) + "]}}";
}

// Holds no state of its own; each case creates its own GameFixture, so no objects carry over from
// one row to the next.
class LookupsAfterLevelChange : public testing::TestWithParam<LookupCase>
{
};

TEST_P(LookupsAfterLevelChange, TheReferenceNamesTheNewLevelsObject)
{
	const LookupCase& c = GetParam();
	GameFixture game;
	// The piece goes into exactly one of the two texts and the other gets an empty string, so the
	// name "Piece" stands for one object only.
	const bool inLevel = c.place == Place::Level;
	// Loaded before the main scene is spawned, because the LevelScript there refers to this text
	// by name.
	ASSERT_NE(game.LoadText("test/level", LevelText(inLevel ? c.piece : "")), nullptr);
	const Template* mainTemplate = game.LoadText("test/main", MainText(inLevel ? "" : c.piece));
	ASSERT_NE(mainTemplate, nullptr);
	GameObject& main = game.Spawn(*mainTemplate);
	LevelScript* flow = main.FindByPath("LevelObject")->GetComponent<LevelScript>();

	game.Simulate(1.5f);
	game.Go(); // the first start
	game.Simulate(1.5f);
	// Kept only for comparison: after the retry it must differ from the flow's current level.
	const ObjectRef firstLevel = flow->LevelObject();
	MainScript* firstHero = game.FindComponent<MainScript>(tags::Ball());
	ASSERT_NE(firstHero, nullptr);
	// Sets the failed state directly, so the test does not have to play the level to a loss.
	firstHero->gameState = 2; // failed: the next go-on action retries
	game.Go();
	game.Frame();
	// Guards the test itself. If the first level were still in place, its references would still
	// be right and the lookups would pass without any retry.
	ASSERT_FALSE(flow->LevelObject() == firstLevel) << "a new level instance";
	game.Simulate(1.5f); // the new hero is found and started

	// Read again after the retry, because the reference taken earlier belongs to the level that
	// was replaced.
	GameObject* level = flow->LevelObject().Get();
	ASSERT_NE(level, nullptr);
	GameObject* root = inLevel ? level : &main;
	// The owner is looked up only now: a piece inside the level is a different object from the one
	// that existed before the retry.
	GameObject* owner = root->FindByPath(c.owner);
	ASSERT_NE(owner, nullptr) << c.owner;
	// Runs before the field is read. Rows with an empty function skip it, so their component must
	// have found the object during the simulated time alone.
	if (c.use)
		c.use(*owner);
	Component* component = nullptr;
	// The component's type differs by row, so it is found by its name at run time instead of
	// through GetComponent. If an owner held two of the same type, the last would be taken.
	for (const auto& k : owner->Components())
		if (std::string(k->TypeName()) == c.component)
			component = k.get();
	ASSERT_NE(component, nullptr) << c.component;

	// Searched at the end of the run, so it gives the object that carries the tag now, which is
	// what the field is compared with.
	GameObject* expected = game.Find(Tag(c.tag));
	ASSERT_NE(expected, nullptr) << "an object tagged " << c.tag;
	// An empty reference gives a null pointer here; the failure message then says "nothing"
	// instead of asking a null object for its name.
	const GameObject* found = StateOf<ObjectRef>(*component, c.field).Get();
	EXPECT_EQ(found, expected) << c.component << "." << c.field << " names " << (found == nullptr ? "nothing" : found->Name());
}

// Most rows expect the hero. HeroFindsTheNewBoss turns this round: the Player owns the component
// and the piece is the target. BlobInTheLevel and CellTapCamera expect Global and MainCamera from
// the main scene, so there a new level piece must find an object that was not replaced.
INSTANTIATE_TEST_SUITE_P(EveryLookupByTag, LookupsAfterLevelChange,
	testing::Values(
		LookupCase{"ChaseBlockInTheLevel", kChaseBlock, "Piece", "ObjectScript", "playerObject", "Ball", Place::Level, {}},
		LookupCase{"ChaseBlockInTheMainScene", kChaseBlock, "Piece", "ObjectScript", "playerObject", "Ball", Place::Main, {}},
		LookupCase{"ZombieInTheLevel", kZombie, "Piece", "EnemyScript", "pObject", "Ball", Place::Level, {}},
		LookupCase{"ZombieInTheMainScene", kZombie, "Piece", "EnemyScript", "pObject", "Ball", Place::Main, {}},
		LookupCase{"PersonInTheLevel", kPerson, "Piece", "NewHumanScript", "pObject", "Ball", Place::Level, {}},
		LookupCase{"HeroFindsTheNewBoss", kBoss, "Player", "MainScript", "enemyObject", "Enemy", Place::Level, {}},
		LookupCase{"FailTriggerInTheLevel", kFailTrigger, "Piece", "LoseColliderScript", "pObject", "Ball", Place::Level, {}},
		LookupCase{"BlobInTheLevel", kSlime, "Piece", "SlimeScript", "globalObject", "Global", Place::Level, {}},
		LookupCase{"GrowingInTheLevel", kGrowing, "Piece", "GrowingScript", "pObject", "Ball", Place::Level, {}},
		LookupCase{"GrowingInTheMainScene", kGrowing, "Piece", "GrowingScript", "pObject", "Ball", Place::Main, {}},
		LookupCase{"InfiniteSpawnInTheLevel", kInfinite, "Piece", "InfiniteSpawnScript", "pObject", "Ball", Place::Level, {}},
		LookupCase{"InfiniteSpawnInTheMainScene", kInfinite, "Piece", "InfiniteSpawnScript", "pObject", "Ball", Place::Main, {}},
		LookupCase{"CubesGeneratorInTheLevel", kGenerator, "Piece", "CubesGeneratorScript", "pObject", "Ball", Place::Level, {}},
		LookupCase{"CubesGeneratorInTheMainScene", kGenerator, "Piece", "CubesGeneratorScript", "pObject", "Ball", Place::Main, {}},
		LookupCase{"CellTapInTheLevel", kCellTap, "Piece", "CellTapScript", "playerObject", "Ball", Place::Level, {}},
		LookupCase{"CellTapInTheMainScene", kCellTap, "Piece", "CellTapScript", "playerObject", "Ball", Place::Main, {}},
		LookupCase{"CellTapCamera", kCellTap, "Piece", "CellTapScript", "cameraObject", "MainCamera", Place::Level, {}},
		LookupCase{"EggInTheLevel", kEgg, "Piece", "EggScript", "pObject", "Ball", Place::Level, kHatch},
		LookupCase{"EggInTheMainScene", kEgg, "Piece", "EggScript", "pObject", "Ball", Place::Main, kHatch},
		LookupCase{"SpawnerInTheLevel", kSpawner, "Piece", "SpawnScript", "pObject", "Ball", Place::Level, {}},
		LookupCase{"SpawnerInTheMainScene", kSpawner, "Piece", "SpawnScript", "pObject", "Ball", Place::Main, {}},
		LookupCase{"DeactivatorInTheLevel", kDeactivator, "Piece", "ObjectDeactivatorScript", "pObject", "Ball", Place::Level, {}},
		LookupCase{"DeactivatorInTheMainScene", kDeactivator, "Piece", "ObjectDeactivatorScript", "pObject", "Ball", Place::Main, {}}),
	[](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace lineup
