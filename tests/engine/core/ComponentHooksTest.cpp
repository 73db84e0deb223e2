// The world passes over components whose type has nothing to do in a step or a frame; the types are
// read from the classes, overrides in a base class included.
#include "engine/core/World.h"

#include <gtest/gtest.h>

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

TEST(ComponentHooks, ReadFromTheClassIncludingItsBases)
{
	static_assert(HooksOf<Inert>() == 0);
	static_assert(HooksOf<Stepper>() == kHookFixedUpdate);
	static_assert(HooksOf<FramedStepper>() == (kHookFixedUpdate | kHookUpdate));

	World w(ProjectSettings::Defaults());
	GameObject& o = w.scene().CreateObject("o");
	o.AddComponent<Inert>();
	FramedStepper& both = o.AddComponent<FramedStepper>();
	for (int i = 0; i < 3; ++i)
		w.Frame(w.project().fixedStep);
	EXPECT_EQ(both.steps, 3);
	EXPECT_EQ(both.frames, 3);
}

} // namespace
} // namespace lineup
