/*
 * Follows bursts from a ParticleSystem into a ParticleField and on to the draw list. Observe
 * compares the system's play cycles with those already seen and emits a burst for a new one,
 * Advance ages the particles and drops the dead, and AppendTo writes the living as transparent
 * boxes. The particles belong to the field, so they go on without their system.
 */
#include "engine/render/ParticleField.h"

#include "engine/core/World.h"
#include "engine/media/ParticleSystem.h"

#include <gtest/gtest.h>

namespace lineup {
namespace {

class ParticleFieldTest : public testing::Test
{
protected:
	ParticleFieldTest() : world(ProjectSettings::Defaults())
	{
		GameObject& o = world.scene().CreateObject("Dust");
		o.transform().SetPosition({3, 0, 7});
		// The scene owns the component; this pointer is good only until its object is destroyed.
		system = &o.AddComponent<ParticleSystem>();
		system->burstCount = 5;
		system->color = Color(0.8f, 0.7f, 0.6f, 1.0f);
	}
	/// One drawn frame: what the renderer's builder does with the field.
	void Frame(float dt = 1.0f / 60.0f, bool observe = true)
	{
		// Passing false advances the field without touching the system, which a test needs once
		// that is destroyed.
		if (observe)
			field.Observe(*system);
		field.Advance(dt);
	}

	World world;
	ParticleSystem* system = nullptr;
	ParticleField field;
};

TEST_F(ParticleFieldTest, EmitsOneBurstPerCycleBegun)
{
	Frame();
	EXPECT_EQ(field.Count(), 0u); // not playing
	system->Play();
	Frame();
	EXPECT_EQ(field.Count(), 5u);
	Frame();
	EXPECT_EQ(field.Count(), 5u); // same cycle
	system->Play();
	Frame();
	EXPECT_EQ(field.Count(), 10u);
}

TEST_F(ParticleFieldTest, ParticlesRiseFromTheSystemFadeAndDieWithinASecond)
{
	system->Play();
	Frame();
	DrawList list;
	field.AppendTo(list);
	const auto& cubes = list.transparent[static_cast<int>(MeshShape::Box)];
	ASSERT_EQ(cubes.size(), 5u);
	for (const MeshInstance& m : cubes)
	{
		const Vec3 at(m.model[3]);
		// Height is flattened out, so this limits just the sideways spread around the object at
		// (3, 0, 7).
		EXPECT_LT(glm::distance(Vec3(at.x, 0, at.z), Vec3(3, 0, 7)), 0.2f);
		EXPECT_GT(at.y, 0.0f);
		EXPECT_EQ(Vec3(m.color), Vec3(system->color));
	}
	// Brings the particles to 31 frames, a little over half a second: still there, but partly
	// faded.
	for (int i = 0; i < 30; ++i)
		Frame(1.0f / 60.0f);
	list.Clear();
	field.AppendTo(list);
	for (const MeshInstance& m : list.transparent[static_cast<int>(MeshShape::Box)])
		EXPECT_LT(m.color.a, 1.0f);
	// 61 frames in all, just past one second.
	for (int i = 0; i < 30; ++i)
		Frame(1.0f / 60.0f);
	EXPECT_EQ(field.Count(), 0u);
}

TEST_F(ParticleFieldTest, BurstsOutliveTheirSystem)
{
	system->Play();
	Frame();
	world.scene().DestroyImmediate(system->gameObject());
	Frame(1.0f / 60.0f, false);
	EXPECT_EQ(field.Count(), 5u);
}

TEST_F(ParticleFieldTest, EachSystemKeepsItsOwnCycleCount)
{
	system->Play();
	system->Play();
	system->Play();
	Frame();
	EXPECT_EQ(field.Count(), 5u); // first seen in mid-play: one burst
	// A new system that has played once must still burst although the old one counted three.
	GameObject& o = world.scene().CreateObject("Spark");
	ParticleSystem& other = o.AddComponent<ParticleSystem>();
	other.burstCount = 2;
	other.Play();
	field.Observe(other);
	// A step of zero ages nothing, so the count is the old 5 plus the new 2.
	field.Advance(0.0f);
	EXPECT_EQ(field.Count(), 7u);
}

} // namespace
} // namespace lineup
