#pragma once
// A small scene for the crowd and enemy tests: ground, the repository's templates, a stand-in hero,
// and stepping one physics step at a time.
#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "game/hero/MainScript.h"
#include "game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lineup {

class CrowdScene : public testing::Test
{
protected:
	/// One frame of this length runs exactly one physics step.
	static constexpr float kStep = 0.02f;

	void Steps(int n = 1)
	{
		for (int i = 0; i < n; ++i)
			game.Frame(kStep);
	}
	/// Whole physics steps covering `seconds` (rounded to the nearest step).
	void Simulate(float seconds) { Steps(static_cast<int>(std::lround(seconds / kStep))); }

	/// A slab whose top face is at `topY`, spanning x in [x0, x1] and z in [z0, z1].
	GameObject& Ground(float topY, float x0 = -10.0f, float x1 = 10.0f, float z0 = -10.0f, float z1 = 10.0f)
	{
		return game.CreateGround(Vec3((x0 + x1) * 0.5f, topY - 0.5f, (z0 + z1) * 0.5f), Vec3(x1 - x0, 1.0f, z1 - z0));
	}

	/// An object tagged "Ball" carrying a hero whose own hooks are off, so only the operations other
	/// components call and the fields they read are in play.
	MainScript& StandInHero(const Vec3& at, bool started = true)
	{
		GameObject& o = game.scene().CreateObject("Hero");
		o.SetTag(tags::Ball());
		o.transform().SetPosition(at);
		MainScript& hero = o.AddComponent<MainScript>();
		hero.SetEnabled(false);
		hero.isStarted = started;
		return hero;
	}

	/// A reflected field of any component, by name (state fields included); fails the test if absent.
	template <class T>
	static T* FieldOf(Component& c, const char* name)
	{
		Fields f = FieldsOf(c);
		const FieldInfo* info = f.Find(name);
		EXPECT_NE(info, nullptr) << name;
		return info == nullptr ? nullptr : static_cast<T*>(info->ptr);
	}

	static float Yaw(const GameObject& o) { return o.transform().LocalEulerAngles().y; }

	GameFixture game;
};

} // namespace lineup
