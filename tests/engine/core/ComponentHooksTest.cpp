// The world passes over components whose type has nothing to do in a step or a frame; the types are
// read from the classes, overrides in a base class included. Lookups by class find derived ones.
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace lineup {
namespace {

struct Stepper : Component
{
	int steps = 0;
	void FixedUpdate() override { ++steps; }
};
/// Inherits its base's step and adds a frame.
struct FramedStepper : Stepper
{
	int frames = 0;
	void Update() override { ++frames; }
};
struct Inert : Component
{
	void Awake() override {}
};
struct Toucher : Component
{
	void OnTriggerStay(Collider&) override {}
};

TEST(ComponentHooks, ReadFromTheClassIncludingItsBases)
{
	static_assert(HooksOf<Inert>() == 0);
	static_assert(HooksOf<Stepper>() == kHookFixedUpdate);
	static_assert(HooksOf<FramedStepper>() == (kHookFixedUpdate | kHookUpdate));
	static_assert(HooksOf<Toucher>() == kHookTriggers);

	World w(ProjectSettings::Defaults());
	GameObject& o = w.scene().CreateObject("o");
	o.AddComponent<Inert>();
	FramedStepper& both = o.AddComponent<FramedStepper>();
	for (int i = 0; i < 3; ++i)
		w.Frame(w.project().fixedStep);
	EXPECT_EQ(both.steps, 3);
	EXPECT_EQ(both.frames, 3);
}

/// Not default-constructible: added in code without a type of its own.
struct Built : Component
{
	explicit Built(int v) : value(v) {}
	int value;
};

/// The places a walk by NextTriggerHearer visits whose type hears contacts, and the places that do.
std::vector<size_t> HearersWalked(const GameObject& o)
{
	std::vector<size_t> places;
	for (size_t i = o.NextTriggerHearer(0); i < o.Components().size(); i = o.NextTriggerHearer(i + 1))
		if ((o.Components()[i]->Hooks() & kHookTriggers) != 0)
			places.push_back(i);
	return places;
}
std::vector<size_t> Hearers(const GameObject& o)
{
	std::vector<size_t> places;
	for (size_t i = 0; i < o.Components().size(); ++i)
		if ((o.Components()[i]->Hooks() & kHookTriggers) != 0)
			places.push_back(i);
	return places;
}

TEST(ComponentHooks, ContactHearersFollowTheComponentList)
{
	// Contact delivery reads only the components a walk by NextTriggerHearer gives: after every
	// change to the list (added in code, typed or not; cloned; removed at the end of the frame; past
	// the 64 places the walk keeps bits for) it must give every one whose type hears contacts, and
	// MayHearTriggers must say whether it gives any place.
	struct Case
	{
		const char* name;
		std::function<GameObject&(World&)> build;
	};
	// Every `every`th a hearer; with `typeless`, some without a type (they cannot be cloned).
	const auto mixed = [](World& w, int count, int every, bool typeless = true) -> GameObject& {
		GameObject& o = w.scene().CreateObject("o");
		for (int i = 0; i < count; ++i)
		{
			if (i % every == 0)
				o.AddComponent<Toucher>();
			else if (typeless && i % 7 == 3)
				o.AddComponent<Built>(i); // no type of its own: every hook, contacts too
			else
				o.AddComponent<Stepper>();
		}
		return o;
	};
	const auto removeEvery = [](World& w, GameObject& o, int every) -> GameObject& {
		for (size_t i = 0; i < o.Components().size(); i += static_cast<size_t>(every))
			w.scene().Destroy(*o.Components()[i]);
		w.Frame(w.project().fixedStep);
		return o;
	};
	const Case cases[] = {
		{"none hear", [&](World& w) -> GameObject& { return mixed(w, 5, 1000); }},
		{"nothing that hears", [&](World& w) -> GameObject& { GameObject& o = w.scene().CreateObject("o"); o.AddComponent<Stepper>(); return o; }},
		{"no components", [&](World& w) -> GameObject& { return w.scene().CreateObject("o"); }},
		{"hearers first, last and between", [&](World& w) -> GameObject& { GameObject& o = mixed(w, 9, 4); o.AddComponent<Toucher>(); return o; }},
		{"past the kept bits", [&](World& w) -> GameObject& { return mixed(w, 140, 5); }},
		{"only past the kept bits", [&](World& w) -> GameObject& {
			 GameObject& o = mixed(w, 90, 1000);
			 for (size_t i = 0; i < o.Components().size(); ++i)
				 if ((o.Components()[i]->Hooks() & kHookTriggers) != 0)
					 w.scene().Destroy(*o.Components()[i]);
			 w.Frame(w.project().fixedStep);
			 o.AddComponent<Stepper>();
			 o.AddComponent<Toucher>();
			 return o;
		 }},
		{"cloned", [&](World& w) -> GameObject& { return w.scene().Clone(mixed(w, 70, 3, false), Vec3(0.0f), Quat(1, 0, 0, 0)); }},
		{"first removed at the frame's end", [&](World& w) -> GameObject& { return removeEvery(w, mixed(w, 12, 2), 1000); }},
		{"every third removed, across the kept bits", [&](World& w) -> GameObject& { return removeEvery(w, mixed(w, 100, 2), 3); }},
		{"removed, then added again", [&](World& w) -> GameObject& { GameObject& o = removeEvery(w, mixed(w, 20, 3), 2); o.AddComponent<Toucher>(); o.AddComponent<Stepper>(); return o; }},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		World w(ProjectSettings::Defaults());
		const GameObject& o = c.build(w);
		EXPECT_EQ(HearersWalked(o), Hearers(o));
		// Delivery asks first whether the walk would find anybody at all.
		EXPECT_EQ(o.MayHearTriggers(), o.NextTriggerHearer(0) < o.Components().size());
	}
}

TEST(ComponentLookup, ByExactClassByBaseAndMissing)
{
	World w(ProjectSettings::Defaults());
	GameObject& a = w.scene().CreateObject("a");
	GameObject& b = w.scene().CreateObject("b");
	Stepper& plain = a.AddComponent<Stepper>();
	FramedStepper& derived = b.AddComponent<FramedStepper>();
	Built& built = b.AddComponent<Built>(7);
	// Asked twice each, in both orders, so the remembered answers are read as well as made.
	for (int pass = 0; pass < 2; ++pass)
	{
		EXPECT_EQ(a.GetComponent<Stepper>(), &plain);
		EXPECT_EQ(a.GetComponent<FramedStepper>(), nullptr);
		EXPECT_EQ(b.GetComponent<Stepper>(), &derived);
		EXPECT_EQ(b.GetComponent<FramedStepper>(), &derived);
		EXPECT_EQ(b.GetComponent<const FramedStepper>(), &derived);
		EXPECT_EQ(b.GetComponent<Inert>(), nullptr);
		EXPECT_EQ(b.GetComponent<Built>(), &built);
		EXPECT_EQ(a.GetComponent<Built>(), nullptr);
		std::vector<Stepper*> steppers;
		b.GetComponents(steppers);
		EXPECT_EQ(steppers, std::vector<Stepper*>{&derived});
	}
}

} // namespace
} // namespace lineup
