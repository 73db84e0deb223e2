// The world passes over components whose type has nothing to do in a step or a frame; the types are
// read from the classes, overrides in a base class included. Lookups by class find derived ones.
#include "engine/core/World.h"

#include <gtest/gtest.h>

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
