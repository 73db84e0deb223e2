// The self-duplicating blob: eight clones on a flat floor, the floor edge, occupied cells and the
// cell margin, duplication in every step, pruning of dead entries, a dead block, the fall-out.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/blocks/ObjectScript.h"
#include "game/blocks/SlimeScript.h"
#include "game/support/PieceScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace lineup {
namespace {

class SlimeScriptTest : public PieceScene
{
protected:
	/// A floor whose top is at y = 0 spanning x and z in [lo, hi], and the registry object.
	void Floor(float lo = -5.0f, float hi = 5.0f)
	{
		game.CreateGround(Vec3((lo + hi) * 0.5f, -0.5f, (lo + hi) * 0.5f), Vec3(hi - lo, 1.0f, hi - lo));
		registry = &Registry();
	}
	/// A blob of cell size 1 standing on the floor (centre 0.5 above it); no gravity, so it stays put.
	SlimeScript& Slime(const Vec3& at, float duplicationTime = 0.5f, GameObject* parent = nullptr)
	{
		GameObject& o = Make(R"({"root": {"name": "Slime", "layer": "Blocks",
			"components": [
				{"type": "ObjectScript", "cubeColors": [[0.3, 0.9, 0.3]], "isFollowingPlayer": false},
				{"type": "SlimeScript", "realSize": [1, 1, 1], "duplicationTime": )" +
				std::to_string(duplicationTime) + R"(},
				{"type": "Rigidbody", "useGravity": false},
				{"type": "BoxCollider", "size": [0.9, 0.9, 0.9]},
				{"type": "MeshRenderer"}]}})",
			at, parent);
		return Get<SlimeScript>(o);
	}
	/// An object listed in the registry's cube list at `at`.
	ObjectRef Listed(const Vec3& at)
	{
		GameObject& o = game.scene().CreateObject("Listed");
		o.transform().SetPosition(at);
		registry->cubesList.push_back(ObjectRef(o));
		return ObjectRef(o);
	}
	/// Cell steps (x, z) of the clones listed in the registry, relative to `from`, sorted.
	std::vector<std::pair<int, int>> ClonedCells(const Vec3& from) const
	{
		std::vector<std::pair<int, int>> cells;
		for (const ObjectRef& r : registry->cubesList)
			if (r != nullptr && r->Name() == "Slime")
			{
				const Vec3 p = r->transform().Position();
				EXPECT_NEAR(p.y, from.y, 1e-4f);
				cells.emplace_back(static_cast<int>(std::lround(p.x - from.x)), static_cast<int>(std::lround(p.z - from.z)));
			}
		std::sort(cells.begin(), cells.end());
		return cells;
	}

	GlobalScript* registry = nullptr;
};

TEST_F(SlimeScriptTest, OnAFlatFloorTheFirstDuplicationMakesEightLockedClones)
{
	Floor();
	SlimeScript& slime = Slime(Vec3(0.0f, 0.5f, 0.0f));
	int steps = 0;
	while (registry->cubesList.empty() && steps < 40)
	{
		Steps(1);
		++steps;
	}
	EXPECT_NEAR(steps, 25, 1) << "the first duplication comes after duplicationTime";
	ASSERT_EQ(registry->cubesList.size(), 8u);
	const std::vector<std::pair<int, int>> all{{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
	EXPECT_EQ(ClonedCells(Vec3(0.0f, 0.5f, 0.0f)), all);
	EXPECT_EQ(registry->cubesList[0]->transform().Position(), Vec3(-1.0f, 0.5f, -1.0f)) << "the first neighbour tried";
	EXPECT_EQ(registry->cubesList[1]->transform().Position(), Vec3(-1.0f, 0.5f, 0.0f));
	for (const ObjectRef& r : registry->cubesList)
	{
		const Rigidbody& body = *r->GetComponent<Rigidbody>();
		EXPECT_TRUE(body.freezePositionX && body.freezePositionZ && !body.freezePositionY);
		EXPECT_TRUE(body.freezeRotationX && body.freezeRotationY && body.freezeRotationZ);
		EXPECT_EQ(r->transform().Rotation(), kIdentityQuat);
		EXPECT_NE(r->GetComponent<SlimeScript>(), nullptr) << "a clone carries every component";
	}
	EXPECT_FALSE(slime.gameObject().GetComponent<Rigidbody>()->freezePositionX) << "the blob itself is not locked";
	EXPECT_NEAR(slime.DuplicationTimer(), 0.5f, 1e-6f);
}

TEST_F(SlimeScriptTest, AtTheFloorEdgeOnlyCellsWithGroundBelowGetClones)
{
	Floor(-5.0f, 0.2f); // the floor ends 0.2 beyond the blob in +x and +z
	Slime(Vec3(0.0f, 0.5f, 0.0f));
	Simulate(0.5f);
	const std::vector<std::pair<int, int>> onFloor{{-1, -1}, {-1, 0}, {0, -1}};
	EXPECT_EQ(ClonedCells(Vec3(0.0f, 0.5f, 0.0f)), onFloor);
}

TEST_F(SlimeScriptTest, ACellIsTakenOnlyByAListedObjectWithinTheCellSizeLessAThousandth)
{
	Floor();
	Listed(Vec3(-1.998f, 0.5f, -1.0f));          // 0.998 from cell (-1, -1) in x: inside
	Listed(Vec3(1.0f, 0.5f + 0.9985f, -1.0f));   // 0.9985 above cell (1, -1): inside
	Listed(Vec3(1.0f, 1.5f, 1.0f));              // exactly one cell above (1, 1): outside
	Listed(Vec3(2.0f, 0.5f, 0.0f));              // exactly one cell beyond (1, 0): outside
	Slime(Vec3(0.0f, 0.5f, 0.0f));
	Simulate(0.5f);
	const std::vector<std::pair<int, int>> free{{-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, 0}, {1, 1}};
	EXPECT_EQ(ClonedCells(Vec3(0.0f, 0.5f, 0.0f)), free);
}

TEST_F(SlimeScriptTest, WithNoIntervalALiveBlobDuplicatesInEveryStep)
{
	Floor();
	std::vector<ObjectRef> blockers;
	for (int i = -1; i <= 1; ++i)
		for (int k = -1; k <= 1; ++k)
			if (i != 0 || k != 0)
				blockers.push_back(Listed(Vec3(static_cast<float>(i), 0.5f, static_cast<float>(k))));
	Slime(Vec3(0.0f, 0.5f, 0.0f), 0.0f);
	Steps(3);
	EXPECT_EQ(registry->cubesList.size(), 8u) << "every neighbour taken";
	game.scene().DestroyImmediate(*blockers[7].Get()); // cell (1, 1)
	Steps(1);
	ASSERT_EQ(registry->cubesList.size(), 8u) << "the dead entry pruned, one clone added";
	EXPECT_EQ(registry->cubesList.back()->Name(), "Slime");
	EXPECT_EQ(registry->cubesList.back()->transform().Position(), Vec3(1.0f, 0.5f, 1.0f));
}

TEST_F(SlimeScriptTest, DeadEntriesArePrunedOnlyUntilTheWalkFindsAnOccupant)
{
	Floor(-0.2f, 0.2f); // no ground in any neighbour: nothing is cloned
	ObjectRef early = Listed(Vec3(10.0f, 0.5f, 10.0f));
	Listed(Vec3(-1.0f, 0.5f, -1.0f)); // occupies the first cell tried
	ObjectRef late = Listed(Vec3(20.0f, 0.5f, 20.0f));
	game.scene().DestroyImmediate(*early.Get());
	game.scene().DestroyImmediate(*late.Get());
	SlimeScript& slime = Slime(Vec3(0.0f, 0.5f, 0.0f), 10.0f);
	slime.Duplicate();
	// Cell (-1, -1): the walk from the end prunes the late entry, then stops at the occupant. Every
	// later cell walks the whole list: the early entry is pruned too.
	EXPECT_EQ(registry->cubesList.size(), 1u);

	registry->cubesList.clear();
	ObjectRef first = Listed(Vec3(30.0f, 0.5f, 30.0f));
	for (int i = -1; i <= 1; ++i)
		for (int k = -1; k <= 1; ++k)
			if (i != 0 || k != 0)
				Listed(Vec3(static_cast<float>(i), 0.5f, static_cast<float>(k)));
	game.scene().DestroyImmediate(*first.Get());
	slime.Duplicate();
	EXPECT_EQ(registry->cubesList.size(), 9u) << "every cell's walk stopped at its occupant before the dead first entry";
}

TEST_F(SlimeScriptTest, ABlobWhoseBlockIsNotAliveWaitsWithItsTimerHeld)
{
	Floor();
	SlimeScript& slime = Slime(Vec3(0.0f, 0.5f, 0.0f));
	Steps(10);
	const float left = slime.DuplicationTimer();
	slime.gameObject().GetComponent<ObjectScript>()->isAlive = false;
	Simulate(1.0f);
	EXPECT_FLOAT_EQ(slime.DuplicationTimer(), left);
	EXPECT_TRUE(registry->cubesList.empty());
}

TEST_F(SlimeScriptTest, ABlobAtMinusFifteenLeavesTheLevel)
{
	registry = &Registry();
	SlimeScript& high = Slime(Vec3(0.0f, -14.99f, 0.0f));
	SlimeScript& low = Slime(Vec3(5.0f, -15.0f, 0.0f));
	ObjectRef h(high.gameObject()), l(low.gameObject());
	high.gameObject().GetComponent<ObjectScript>()->isAlive = false;
	low.gameObject().GetComponent<ObjectScript>()->isAlive = false;
	Steps(1);
	EXPECT_NE(h, nullptr);
	EXPECT_EQ(l, nullptr) << "removed whether or not its block is alive";
}

TEST_F(SlimeScriptTest, TheFirstBlobOfALevelTakesRoomForTheCellsOverItsGround)
{
	registry = &Registry();
	// Ground boxes (centre, size); the blob's grid runs through (0.5, 0.5, 0.5) in steps of 1.
	const struct
	{
		std::vector<std::pair<Vec3, Vec3>> grounds;
		size_t cells;
	} cases[] = {
		{{{Vec3(0.0f, -0.5f, 0.0f), Vec3(10.0f, 1.0f, 10.0f)}}, 100},
		{{{Vec3(0.0f, -0.5f, 0.0f), Vec3(3.0f, 1.0f, 1.0f)}}, 8}, // points on the edges count
		{{{Vec3(0.0f, -0.5f, 0.0f), Vec3(3.0f, 1.0f, 1.0f)}, {Vec3(10.0f, -0.5f, 0.0f), Vec3(2.0f, 1.0f, 6.0f)}}, 20},
		{{{Vec3(0.0f, -0.5f, 0.0f), Vec3(0.5f, 1.0f, 0.5f)}}, 0}, // no grid point over it
	};
	for (const auto& c : cases)
	{
		std::vector<GameObject*> grounds;
		for (const auto& [center, size] : c.grounds)
			grounds.push_back(&game.CreateGround(center, size));
		// An untagged box is no ground.
		GameObject& box = game.scene().CreateObject("Box");
		box.AddComponent<BoxCollider>().size = Vec3(40.0f, 1.0f, 40.0f);
		GameObject& level = game.scene().CreateObject("Level");
		SlimeScript& slime = Slime(Vec3(0.5f, 0.5f, 0.5f), 0.5f, &level);
		EXPECT_EQ(slime.FieldCells(), c.cells);
		Steps(1);
		EXPECT_GE(registry->cubesList.capacity(), c.cells);
		EXPECT_GE(game.world->physics().Headroom().bodies, c.cells);
		for (GameObject* g : grounds)
			game.scene().Destroy(*g);
		game.scene().Destroy(box);
		game.scene().Destroy(level);
		Steps(1);
	}
}

TEST_F(SlimeScriptTest, TemplatesNeedACellSizeABlockAndABody)
{
	LoadErrors errors;
	errors.library = game.library.get();
	EXPECT_EQ(game.library->LoadFromText("test/bad_slime", R"({"root": {"name": "S", "components": [{"type": "SlimeScript", "realSize": [1, 0.001, 1]}]}})", errors),
		nullptr);
	const std::string text = errors.ToString();
	EXPECT_NE(text.find("SlimeScript.realSize"), std::string::npos) << text;
	EXPECT_NE(text.find("ObjectScript"), std::string::npos) << text;
	EXPECT_NE(text.find("Rigidbody"), std::string::npos) << text;
}

} // namespace
} // namespace lineup
