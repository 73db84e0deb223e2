// Templates: reading fields, references, nested templates, and the errors bad content gives.
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

// Feeds JSON text to a template library and checks the object trees it builds or the errors it
// reports. Probe supplies fields of many kinds: its Reflect ties them to JSON keys, and its
// OnLoaded adds a check of its own once they are read. The fixture registers Probe and sets up the
// layers and tags before it builds the library. Each test then goes through Load, where a template
// loaded earlier can be named by a later one, so the order of loads matters.
class Probe : public Component
{
public:
	float speed = 10.0f;
	int count = 1;
	bool flag = false;
	std::string label;
	Vec3 offset{0.0f};
	Color tint{1.0f};
	LayerMask mask;
	ObjectRef target;
	std::vector<ObjectRef> targets;
	TemplateRef spawn;
	Curve curve;
	std::vector<float> weights;
	// Listed with State, so a template that sets it gets "not a tuning field" rather than "unknown
	// field".
	int hidden = 0;
	// Counts OnLoaded calls and is left out of Reflect, so content cannot set it.
	int loadedChecks = 0;

	// The strings are the keys that template JSON uses, and errors repeat them after the type
	// name, as in "Probe.speed". Renaming one breaks the texts and the expected errors below.
	void Reflect(Fields& f) override
	{
		f("speed", speed);
		f("count", count);
		f("flag", flag);
		f("label", label);
		f("offset", offset);
		f("tint", tint);
		f("mask", mask);
		f("target", target);
		f("targets", targets);
		f("spawn", spawn);
		f("curve", curve);
		f("weights", weights);
		f.State("hidden", hidden);
	}
	// Runs after the fields are read, so it can judge their values. It passes the bare name
	// "count", which the bad-content test sees as "Probe.count" on object "R".
	void OnLoaded(LoadErrors& errors) override
	{
		++loadedChecks;
		if (count < 0)
			errors.AddField("count", "must be 0 or more");
	}
};

// The registry and project are declared before the library, so they exist when it is built and are
// destroyed after it.
class TemplateTest : public testing::Test
{
protected:
	TemplateTest()
	{
		registry.Register<Probe>("Probe");
		project.layerNames[2] = "Recruited";
		project.tags = {"Human", "Camera"};
		// The directory does not exist, so a template can only be found if a test has already
		// loaded it from text.
		library = std::make_unique<TemplateLibrary>(registry, project, "/nonexistent-content");
	}
	const Template* Load(const std::string& name, const std::string& text)
	{
		// A fresh list makes the error counts cover this text alone, while the library keeps the
		// templates from earlier calls.
		errors = LoadErrors();
		return library->LoadFromText(name, text, errors);
	}
	ComponentRegistry registry;
	ProjectSettings project = ProjectSettings::Defaults();
	std::unique_ptr<TemplateLibrary> library;
	LoadErrors errors;
};

TEST_F(TemplateTest, ReadsEveryFieldKindAndResolvesPaths)
{
	// Must load first: the probe's "spawn" names it, and the pointer is compared with the resolved
	// reference below.
	const Template* spawn = Load("spawned", R"({"root": {"name": "S"}})");
	ASSERT_NE(spawn, nullptr) << errors.ToString();
	const Template* t = Load("probe", R"({
		"title": "A probe", "description": "for tests",
		"root": {"name": "Root", "tag": "Human", "layer": "Recruited", "position": [1, 2, 3], "rotation": [0, 90, 0],
			"components": [{"type": "Probe", "speed": 2.5, "count": 3, "flag": true, "label": "hi",
				"offset": [1, 0, -1], "tint": "#ff000080", "mask": ["Default", "Recruited"],
				"target": "Arm/Hand", "targets": ["Arm", ""], "spawn": "spawned",
				"curve": [[0, 0], [1, 2, 0.5, 0.5]], "weights": [1, 2.5]}],
			"children": [{"name": "Arm", "children": [{"name": "Hand", "tag": "Camera"}]}]}})");
	ASSERT_NE(t, nullptr) << errors.ToString();
	EXPECT_EQ(t->Title(), "A probe");
	GameObject& root = t->Root();
	EXPECT_EQ(root.GetTag(), Tag("Human"));
	EXPECT_EQ(root.Layer(), 2);
	Probe* p = root.GetComponent<Probe>();
	ASSERT_NE(p, nullptr);
	EXPECT_EQ(p->loadedChecks, 1);
	EXPECT_FLOAT_EQ(p->speed, 2.5f);
	EXPECT_EQ(p->count, 3);
	EXPECT_TRUE(p->flag);
	EXPECT_EQ(p->label, "hi");
	// The last two hex digits of the tint are alpha: 80 is 128, so 128 / 255, about 0.502.
	EXPECT_NEAR(p->tint.a, 128.0f / 255.0f, 1e-6f);
	// Layer 0 gives 1 and "Recruited", layer 2, gives 4: together 0b101.
	EXPECT_EQ(p->mask.bits, 0b101u);
	// Paths start below the object that holds the component, so "Root" is not part of them.
	EXPECT_EQ(p->target.Get(), root.FindByPath("Arm/Hand"));
	// An entry that refers to no object still keeps its place in the list.
	ASSERT_EQ(p->targets.size(), 2u);
	EXPECT_TRUE(p->targets[1] == nullptr);
	EXPECT_EQ(p->spawn.tmpl, spawn);
	EXPECT_FLOAT_EQ(p->curve.Length(), 1.0f);

	// An instance in a live world: inner references point into the copy, defaults elsewhere stay.
	World w(project);
	GameObject& a = w.scene().Instantiate(*t, Vec3(5, 0, 0), kIdentityQuat);
	Probe* pa = a.GetComponent<Probe>();
	EXPECT_EQ(pa->target.Get(), a.FindByPath("Arm/Hand"));
	EXPECT_NE(pa->target.Get(), p->target.Get());
	// The position passed to Instantiate replaces the root's own [1, 2, 3].
	EXPECT_EQ(a.transform().Position(), Vec3(5, 0, 0));
	EXPECT_FLOAT_EQ(pa->speed, 2.5f);
}

TEST_F(TemplateTest, NestedTemplateEditsItsComponents)
{
	ASSERT_NE(Load("person", R"({"root": {"name": "Person", "tag": "Human", "components": [{"type": "Probe", "count": 7, "label": "base"}]}})"), nullptr) << errors.ToString();
	const Template* level = Load("level", R"({"root": {"name": "Level", "children": [
		{"template": "person", "name": "P1", "position": [0, 0, 5], "components": [{"type": "Probe", "label": "edited"}]},
		{"template": "person", "position": [0, 0, 9]}]}})");
	ASSERT_NE(level, nullptr) << errors.ToString();
	GameObject* p1 = level->Root().FindByPath("P1");
	ASSERT_NE(p1, nullptr);
	// The level's Probe entry is matched to the one "person" already has: label is overwritten,
	// while count, which the entry does not mention, stays 7.
	ASSERT_EQ(p1->Components().size(), 1u) << "an edit, not a second component";
	EXPECT_EQ(p1->GetComponent<Probe>()->label, "edited");
	EXPECT_EQ(p1->GetComponent<Probe>()->count, 7);
	EXPECT_EQ(p1->transform().LocalPosition(), Vec3(0, 0, 5));
	EXPECT_NE(level->Root().FindByPath("person"), nullptr) << "an unnamed instance takes the template's file name";
}

TEST_F(TemplateTest, BadContentGivesOneClearErrorEach)
{
	// Path and field must match exactly; the message only has to contain the given part.
	struct Case
	{
		const char* text;
		const char* objectPath;
		const char* field;
		const char* message; // a part of the message
	};
	// The large numbers fail at different stages. 1e400 is too big even for a double, so the
	// parser rejects the whole text and no object path is known. 1e39 fits a double but not a
	// float, whose limit is about 3.4e38, so the field is named. 2147483648 is one more than a
	// 32-bit int holds, and 4294967296 would wrap to layer 0 if cut to 32 bits.
	const Case cases[] = {
		{R"({"root": )", "", "", "malformed JSON"},
		{R"([1, 2])", "", "", "must be a JSON object"},
		{R"({"root": {"name": "R", "components": [{"type": "Nope"}]}})", "R", "components[0]", "unknown component \"Nope\""},
		{R"({"root": {"name": "R", "components": [{"type": "Probe", "sped": 1}]}})", "R", "Probe.sped", "unknown field"},
		{R"({"root": {"name": "R", "components": [{"type": "Probe", "speed": "fast"}]}})", "R", "Probe.speed", "expected a number"},
		{R"({"root": {"name": "R", "components": [{"type": "Probe", "count": 1.5}]}})", "R", "Probe.count", "expected an integer"},
		{R"({"root": {"name": "R", "components": [{"type": "Probe", "hidden": 1}]}})", "R", "Probe.hidden", "not a tuning field"},
		{R"({"root": {"name": "R", "components": [{"type": "Probe", "target": "Missing"}]}})", "R", "Probe.target", "no object at path \"Missing\""},
		{R"({"root": {"name": "R", "components": [{"type": "Probe", "spawn": "nowhere"}]}})", "R", "Probe.spawn", "cannot load template \"nowhere\""},
		{R"({"root": {"name": "R", "components": [{"type": "Probe", "spawn": "../../etc/passwd"}]}})", "R", "Probe.spawn", "bad template name"},
		{R"({"root": {"name": "R", "components": [{"type": "Probe", "mask": ["Nowhere"]}]}})", "R", "Probe.mask", "unknown layer"},
		{R"({"root": {"name": "R", "components": [{"type": "Probe", "count": -1}]}})", "R", "Probe.count", "must be 0 or more"},
		{R"({"root": {"name": "R", "tag": "Zombie"}})", "R", "tag", "unknown tag \"Zombie\""},
		{R"({"root": {"name": "R", "children": [{"name": "C", "position": [1, 2]}]}})", "R/C", "position", "expected [x, y, z]"},
		{R"({"root": {"name": "R", "colour": 1}})", "R", "colour", "unknown key"},
		{R"({"root": {"name": "R", "template": "missing"}})", "R", "template", "not found"},
		{R"({"root": {"name": "R", "position": [1e400, 0, 0]}})", "", "", "malformed JSON"},
		{R"({"root": {"name": "R", "scale": 1e39}})", "R", "scale", "expected a number or [x, y, z]"},
		{R"({"root": {"name": "R", "components": [{"type": "Probe", "speed": 1e39}]}})", "R", "Probe.speed", "too large for a float"},
		{R"({"root": {"name": "R", "components": [{"type": "Probe", "count": 18446744073709551615}]}})", "R", "Probe.count", "out of range"},
		{R"({"root": {"name": "R", "components": [{"type": "Probe", "count": 2147483648}]}})", "R", "Probe.count", "out of range"},
		{R"({"root": {"name": "R", "components": [{"type": "Probe", "weights": [1, -1e39]}]}})", "R", "Probe.weights", "expected an array of numbers"},
		{R"({"root": {"name": "R", "components": [{"type": "Probe", "mask": [4294967296]}]}})", "R", "Probe.mask", "unknown layer"},
	};
	int i = 0;
	for (const Case& c : cases)
	{
		// A new name for each case keeps the loads apart and shows up in the error's file name.
		const std::string name = "bad" + std::to_string(i++);
		EXPECT_EQ(Load(name, c.text), nullptr) << c.text;
		// Stops the test on a wrong count, since the next line reads the first entry.
		ASSERT_EQ(errors.Count(), 1u) << c.text << "\n" << errors.ToString();
		const LoadError& e = errors.List()[0];
		EXPECT_EQ(e.file, name + ".json");
		EXPECT_EQ(e.objectPath, c.objectPath) << c.text;
		EXPECT_EQ(e.field, c.field) << c.text;
		EXPECT_NE(e.message.find(c.message), std::string::npos) << c.text << " gave: " << e.ToString();
	}
}

TEST_F(TemplateTest, NestingIsCappedWithOneErrorAtTheDeepestAllowedObject)
{
	// Builds a chain of `depth` objects. For depth 2 it opens one "children" list, adds a plain
	// inner object, closes the list and its owner with one "]}", then closes the outer object.
	auto nested = [](int depth) {
		std::string text = R"({"root": )";
		for (int i = 0; i < depth; ++i)
			text += i + 1 < depth ? R"({"name": "N", "children": [)" : R"({"name": "N"})";
		for (int i = 0; i + 1 < depth; ++i)
			text += "]}";
		return text + "}";
	};
	// Path of the 32nd object: 32 names joined by 31 slashes.
	std::string deepestPath = "N";
	for (int i = 1; i < 32; ++i)
		deepestPath += "/N";
	// The last accepted depth, the first refused one, and one so deep that unbounded recursion
	// would risk exhausting the stack.
	for (const int depth : {32, 33, 100000})
	{
		SCOPED_TRACE(depth);
		const Template* t = Load("deep" + std::to_string(depth), nested(depth));
		if (depth <= 32)
		{
			ASSERT_NE(t, nullptr) << errors.ToString();
			continue;
		}
		EXPECT_EQ(t, nullptr);
		// The printed text is cut short because a failure at the largest depth could produce a
		// huge one.
		ASSERT_EQ(errors.Count(), 1u) << errors.ToString().substr(0, 2000);
		// The error belongs to the 32nd object, whose "children" would hold the 33rd, however deep
		// the rest goes.
		EXPECT_EQ(errors.List()[0].objectPath, deepestPath);
		EXPECT_EQ(errors.List()[0].field, "children");
		EXPECT_NE(errors.List()[0].message.find("more than 32 levels"), std::string::npos) << errors.List()[0].message;
	}
}

TEST_F(TemplateTest, FailedTemplateLeavesNothingBehind)
{
	World w(project);
	EXPECT_EQ(Load("broken", R"({"root": {"name": "R", "children": [{"name": "A"}, {"name": "B", "components": [{"type": "Nope"}]}]}})"), nullptr);
	// Calls the library directly, so `errors` still holds the failure of "broken". This load must
	// succeed regardless, because its result is dereferenced.
	EXPECT_EQ(library->LoadFromText("broken2", R"({"root": {"name": "R"}})", errors)->Root().Children().size(), 0u);
	// A self-including template is refused instead of recursing.
	EXPECT_EQ(Load("loop", R"({"root": {"name": "R", "children": [{"template": "loop"}]}})"), nullptr);
	EXPECT_NE(errors.ToString().find("refers to itself"), std::string::npos) << errors.ToString();
}

} // namespace
} // namespace lineup
