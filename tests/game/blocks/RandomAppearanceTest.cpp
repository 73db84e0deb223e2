// Random appearance: one drawn material on every direct child, and client pictures shown by type.
#include "engine/media/MeshRenderer.h"
#include "game/blocks/ClientScript.h"
#include "game/blocks/MaterialScript.h"
#include "game/support/PieceScene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace lineup {
namespace {

// Checks two components that alter how an object looks when it is spawned or set up. For
// MaterialScript, figures are spawned from one template and the material names of children,
// grandchildren and root are compared. For ClientScript, InitClient is called by hand and the
// active flags of the listed children are read. Templates with bad fields must fail to load and
// name the field in the error text.
class RandomAppearanceTest : public PieceScene
{
protected:
	static std::string MaterialOf(GameObject& o, const char* path)
	{
		// The path must exist and carry a renderer, as neither result is checked. The lookup by
		// MeshRenderer also finds the SkinnedMeshRenderer on Body.
		return o.FindByPath(path)->GetComponent<MeshRenderer>()->MaterialName();
	}
};

TEST_F(RandomAppearanceTest, EveryDirectChildGetsTheSameOneOfTheMaterials)
{
	const Template* t = Load(R"({"root": {"name": "Figure",
		"components": [{"type": "MaterialScript", "matArray": ["Red", "Green", "Blue", "Pink"]}, {"type": "MeshRenderer", "material": "Grey"}],
		"children": [
			{"name": "Head", "components": [{"type": "MeshRenderer", "material": "Skin"}],
			 "children": [{"name": "Hat", "components": [{"type": "MeshRenderer", "material": "Black"}]}]},
			{"name": "Body", "components": [{"type": "SkinnedMeshRenderer"}]},
			{"name": "Legs", "components": [{"type": "MeshRenderer", "color": [0.1, 0.1, 0.1, 1]}]}]}})");
	ASSERT_NE(t, nullptr);
	std::set<std::string> seen;
	// With four equally likely materials, 40 spawns miss one of them with a chance of about 4 *
	// 0.75^40, or 0.00004, so the check of the full set below is practically stable.
	for (int i = 0; i < 40; ++i)
	{
		GameObject& o = game.Spawn(*t);
		const std::string look = MaterialOf(o, "Head");
		EXPECT_EQ(MaterialOf(o, "Body"), look);
		EXPECT_EQ(MaterialOf(o, "Legs"), look);
		EXPECT_FALSE(o.FindByPath("Legs")->GetComponent<MeshRenderer>()->HasInstanceColor()) << "the new material shows its own colour";
		EXPECT_EQ(MaterialOf(o, "Head/Hat"), "Black") << "grandchildren keep theirs";
		EXPECT_EQ(o.GetComponent<MeshRenderer>()->MaterialName(), "Grey") << "the object itself keeps its own";
		seen.insert(look);
	}
	EXPECT_EQ(seen, (std::set<std::string>{"Red", "Green", "Blue", "Pink"}));
}

TEST_F(RandomAppearanceTest, AnObjectWithoutChildrenIsLeftAsItIs)
{
	// Having no children is accepted at load, and the drawn Red must not fall back onto the
	// object's own renderer.
	GameObject& o = Make(R"({"root": {"name": "Rock",
		"components": [{"type": "MaterialScript", "matArray": ["Red"]}, {"type": "MeshRenderer", "material": "Grey"}]}})");
	EXPECT_EQ(o.GetComponent<MeshRenderer>()->MaterialName(), "Grey");
}

TEST_F(RandomAppearanceTest, MaterialTemplatesAreChecked)
{
	LoadErrors errors;
	errors.library = game.library.get();
	EXPECT_EQ(game.library->LoadFromText("test/bad_looks", R"({"root": {"name": "F",
		"components": [{"type": "MaterialScript", "matArray": ["Red", "NoSuchLook"]}],
		"children": [{"name": "Bare"}]}})", errors),
		nullptr);
	const std::string text = errors.ToString();
	// The index is zero-based and points at the unknown name, the second entry.
	EXPECT_NE(text.find("MaterialScript.matArray[1]"), std::string::npos) << text;
	// A direct child without a renderer is refused and reported by its name, in the same load as
	// the bad material.
	EXPECT_NE(text.find("\"Bare\""), std::string::npos) << text;

	// A fresh error list is needed, because the first one already contains the text searched for
	// here and would let the check pass by itself.
	LoadErrors none;
	none.library = game.library.get();
	EXPECT_EQ(game.library->LoadFromText("test/no_looks", R"({"root": {"name": "F", "components": [{"type": "MaterialScript"}]}})", none), nullptr);
	EXPECT_NE(none.ToString().find("MaterialScript.matArray"), std::string::npos) << none.ToString();
}

TEST_F(RandomAppearanceTest, InitClientOnlyEverActivates)
{
	// Every figure and picture starts inactive, so whatever is shown later was switched on by
	// InitClient.
	GameObject& o = Make(R"({"root": {"name": "Stand",
		"components": [{"type": "ClientScript", "clientType": 1, "clients": ["Clients/A", "Clients/B"], "itemType": 0, "images": ["Items/Cake", "Items/Tea", "Items/Pie"]}],
		"children": [
			{"name": "Clients", "children": [{"name": "A", "active": false}, {"name": "B", "active": false}]},
			{"name": "Items", "children": [{"name": "Cake", "active": false}, {"name": "Tea", "active": false}, {"name": "Pie", "active": false}]}]}})");
	ClientScript& client = Get<ClientScript>(o);
	auto shown = [&o](const char* path) { return o.FindByPath(path)->ActiveSelf(); };
	client.InitClient();
	EXPECT_TRUE(shown("Clients/B"));
	EXPECT_TRUE(shown("Items/Cake"));
	EXPECT_FALSE(shown("Clients/A"));
	EXPECT_FALSE(shown("Items/Tea"));
	// Changing the types and calling again adds A and Pie, but B and Cake from the first call stay
	// on. Whoever reuses such an object has to hide the old choice first.
	client.clientType = 0;
	client.itemType = 2;
	client.InitClient();
	EXPECT_TRUE(shown("Clients/A") && shown("Clients/B")) << "both figures shown";
	EXPECT_TRUE(shown("Items/Cake") && shown("Items/Pie")) << "both pictures shown";
	EXPECT_FALSE(shown("Items/Tea"));
}

TEST_F(RandomAppearanceTest, ClientTypesMustIndexTheirLists)
{
	LoadErrors errors;
	errors.library = game.library.get();
	// Two clients allow types 0 and 1, so 2 is the first value past the end, while -1 tests the
	// lower bound. Both must appear in one error text.
	EXPECT_EQ(game.library->LoadFromText("test/bad_client", R"({"root": {"name": "C",
		"components": [{"type": "ClientScript", "clientType": 2, "clients": [".", "."], "itemType": -1, "images": ["."]}]}})", errors),
		nullptr);
	const std::string text = errors.ToString();
	EXPECT_NE(text.find("ClientScript.clientType"), std::string::npos) << text;
	EXPECT_NE(text.find("ClientScript.itemType"), std::string::npos) << text;
}

} // namespace
} // namespace lineup
