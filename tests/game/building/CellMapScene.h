#pragma once
// A small scene for the cell map tests: cube templates by colour (obstacles or walls) and maps made
// from MapCreationScript fields.
#include "game/blocks/ObjectScript.h"
#include "game/building/MapCreationScript.h"
#include "game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lineup {

class CellMapScene : public testing::Test
{
protected:
	static constexpr int v = MapCreationScript::v;

	/// "test/cube<k>": a plain cube named "Cube<k>" with one colour and no physics, tagged
	/// "Obstacles" unless it is a wall.
	std::string Cube(int colour, bool wall = false)
	{
		const std::string name = "test/cube" + std::to_string(colour) + (wall ? "w" : "");
		if (mLoaded.insert(name).second)
			game.LoadText(name, "{\"root\": {\"name\": \"Cube" + std::to_string(colour) + "\"" +
				(wall ? "" : ", \"tag\": \"Obstacles\"") +
				R"(, "components": [{"type": "ObjectScript", "cubeColors": [[0.5, 0.5, 0.5]], "isFollowingPlayer": false},
					{"type": "MeshRenderer"}]}})");
		return "\"" + name + "\"";
	}
	/// A map object from the fields of its MapCreationScript (JSON object members, without braces).
	MapCreationScript& Map(const std::string& fields)
	{
		const Template* t = game.LoadText("test/map" + std::to_string(mMaps++),
			R"({"root": {"name": "Map", "components": [{"type": "MapCreationScript", )" + fields + "}]}}");
		if (t == nullptr)
			return game.scene().CreateObject("Map").AddComponent<MapCreationScript>();
		return *game.Spawn(*t).GetComponent<MapCreationScript>();
	}
	/// An empty field of `w` × `h` cells for the path search; cells are set with SetCellColor.
	MapCreationScript& EmptyField(int w, int h)
	{
		return Map("\"generateMap\": false, \"mapWidth\": " + std::to_string(w) + ", \"mapHeight\": " + std::to_string(h) +
			", \"cubeChances\": [1], \"sameColorChance\": [0], \"cubePrefabs\": [" + Cube(0) + "]");
	}
	static int Cell(int x, int y) { return x * v + y; }
	static int UniqueIdOf(const ObjectRef& cube)
	{
		const ObjectScript* b = cube == nullptr ? nullptr : cube->GetComponent<ObjectScript>();
		return b == nullptr ? -1 : b->uniqueID;
	}

	GameFixture game;
	int mMaps = 0;
	std::set<std::string> mLoaded;
};

} // namespace lineup
