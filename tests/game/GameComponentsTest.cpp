// Bad content for the game's components: every registered component loads alone without a crash and
// names itself in each of its errors; the load-time checks that the components' contracts imply give
// one error each, naming the file, the object path and the field.
#include "game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace lineup {
namespace {

// Feeds faulty template texts to the library of a running game and examines the errors that come
// back; no object is spawned. Both tests go through LoadBad, which checks what must hold for every
// load, so the tests themselves look only at the object path, field and message. One test takes
// its components from the registry, the other works through a table of single mistakes.
class GameComponentsTest : public testing::Test
{
protected:
	/// Loads `text` as a fresh template; returns its errors.
	LoadErrors LoadBad(const std::string& text)
	{
		LoadErrors errors;
		errors.library = game.library.get();
		// Numbered test/bad0, test/bad1 and so on, which keeps the loads apart and lets the check
		// below tie each error to this very text.
		const std::string name = "test/bad" + std::to_string(mCount++);
		const Template* t = game.library->LoadFromText(name, text, errors);
		// Compares two truths, so it fails both when a template comes back despite errors and when
		// none comes back without an explanation.
		EXPECT_EQ(t == nullptr, !errors.Empty()) << "a template is returned exactly when it has no error";
		// The name gains .json although the text came from memory. This holds too when the fault
		// is a reference to some other template, as with a missing level.
		for (const LoadError& e : errors.List())
			EXPECT_EQ(e.file, name + ".json") << e.ToString();
		return errors;
	}

	GameFixture game;

private:
	// Counts loads within one test; GoogleTest builds a new fixture for each test, so it starts
	// again at 0.
	int mCount = 0;
};

TEST_F(GameComponentsTest, EveryComponentAloneLoadsOrNamesItselfInEachError)
{
	// The names come from the registry, so a newly registered component is covered without
	// touching this test.
	for (const std::string& type : game.registry.Names())
	{
		SCOPED_TRACE(type);
		// The type name is spliced between two raw strings, so for Panel the component reads
		// {"type": "Panel"}.
		const LoadErrors errors = LoadBad(R"({"root": {"name": "Lonely", "components": [{"type": ")" + type + R"("}]}})");
		// A component that loads alone gives an empty list and passes; only the errors that do
		// occur are held to the rules.
		for (const LoadError& e : errors.List())
		{
			EXPECT_EQ(e.objectPath, "Lonely") << e.ToString();
			// A prefix test, because the field may be the bare component name, as for a missing
			// partner component, or the name followed by a dot and a field.
			EXPECT_TRUE(e.field.starts_with(type)) << e.ToString();
			EXPECT_FALSE(e.message.empty());
		}
	}
}

TEST_F(GameComponentsTest, ContractChecksGiveOneErrorNamingObjectAndField)
{
	struct Case
	{
		const char* what;
		const char* root; ///< the template's root object
		const char* objectPath;
		// The component name alone when another component is missing, otherwise component.field,
		// with a zero-based index for list entries: levels[1] is the second level.
		const char* field;
		const char* message; ///< a part of the message
	};
	// Each row must hold exactly one mistake, since the loop insists on one error. The follower
	// without a body does name its human, and the follower following nothing does have its
	// Rigidbody.
	const Case cases[] = {
		{"empty level list", R"({"name": "Flow", "components": [{"type": "LevelScript", "levels": []}]})", "Flow", "LevelScript.levels",
			"at least one level"},
		{"empty entry in the level list", R"({"name": "Flow", "components": [{"type": "LevelScript", "levels": ["levels/level01", ""]}]})",
			"Flow", "LevelScript.levels[1]", "is empty"},
		{"missing level template", R"({"name": "Flow", "components": [{"type": "LevelScript", "levels": ["levels/nowhere"]}]})", "Flow",
			"LevelScript.levels[0]", "cannot load template \"levels/nowhere\""},
		{"level bar that never fills", R"({"name": "Flow", "components": [{"type": "LevelScript", "levels": ["levels/level01"], "sliderTime": 0}]})",
			"Flow", "LevelScript.sliderTime", "above 0"},
		{"camera rig without its animator", R"({"name": "Rig", "components": [{"type": "CameraAnimScript"}]})", "Rig", "CameraAnimScript",
			"needs an Animator"},
		{"camera follower without a body", R"({"name": "Root", "children": [{"name": "Human"},
			{"name": "Follower", "components": [{"type": "CameraObjectScript", "mainHuman": "Human"}]}]})", "Root/Follower",
			"CameraObjectScript", "needs a Rigidbody"},
		{"camera follower following nothing", R"({"name": "Follower", "components": [{"type": "Rigidbody"}, {"type": "CameraObjectScript"}]})",
			"Follower", "CameraObjectScript.mainHuman", "must name"},
		{"panels without their states", R"({"name": "UI", "children": [{"name": "Start", "components": [{"type": "Panel"}]}],
			"components": [{"type": "ScreenPanelsScript", "panels": ["Start"], "states": []}]})", "UI", "ScreenPanelsScript.states", "one state name"},
		{"unknown sound", R"({"name": "Sound", "components": [{"type": "SManager", "sounds": ["no-such-clip"]}]})", "Sound",
			"SManager.sounds[0]", "no-such-clip"},
		{"unknown material", R"({"name": "Person", "components": [{"type": "NewHumanScript", "collectedMaterial": "no-such-material"}]})",
			"Person", "NewHumanScript.collectedMaterial", "no-such-material"},
		{"negative collider size", R"({"name": "Wall", "children": [{"name": "Brick", "components": [{"type": "BoxCollider", "size": [1, -2, 1]}]}]})",
			"Wall/Brick", "BoxCollider.size", ">= 0"},
		{"wrong type for a game field", R"({"name": "Hero", "components": [{"type": "MainScript", "heroSpeed": "fast"}]})", "Hero",
			"MainScript.heroSpeed", "expected a number"},
		{"unknown game field", R"({"name": "Hero", "components": [{"type": "MainScript", "heroSpeeed": 3}]})", "Hero", "MainScript.heroSpeeed",
			"unknown field"},
		{"broken reference in a game field", R"({"name": "Hero", "components": [{"type": "MainScript", "arrowObject": "Arow"}]})", "Hero",
			"MainScript.arrowObject", "no object at path \"Arow\""},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		const LoadErrors errors = LoadBad(std::string(R"({"root": )") + c.root + "}");
		// Stops here on a wrong count, because the next line reads the first entry of the list.
		ASSERT_EQ(errors.Count(), 1u) << errors.ToString();
		const LoadError& e = errors.List()[0];
		EXPECT_EQ(e.objectPath, c.objectPath) << e.ToString();
		EXPECT_EQ(e.field, c.field) << e.ToString();
		// Only a fragment is compared, so the wording around it may change without breaking the
		// row.
		EXPECT_NE(e.message.find(c.message), std::string::npos) << e.ToString();
	}
}

} // namespace
} // namespace lineup
