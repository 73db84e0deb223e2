#pragma once
// #include "game/support/PieceScene.h"
// A small scene for the tests of level pieces (creatures, obstacles, spawners, movers, dressing):
// templates from text, a stand-in hero, the registry object, and stepping one physics step at a time.
//
//   class MyTest : public PieceScene {};
//   TEST_F(MyTest, ...) { GameObject& o = Make("{\"root\": {...}}"); Steps(5); }
#include "game/hero/MainScript.h"
#include "game/level/GlobalScript.h"
#include "game/support/GameFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace lineup {

class PieceScene : public testing::Test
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

	/// A template from JSON text under a fresh name ("test/piece<n>"); null after a test failure.
	const Template* Load(const std::string& text) { return game.LoadText("test/piece" + std::to_string(mTemplates++), text); }
	/// A template loaded under `name`, for fields that name it.
	const Template* LoadAs(const std::string& name, const std::string& text) { return game.LoadText(name, text); }
	/// Creates the objects of a template from text at `at`. On a load failure an empty object stands
	/// in (the test has already failed).
	GameObject& Make(const std::string& text, const Vec3& at = Vec3(0.0f), GameObject* parent = nullptr)
	{
		const Template* t = Load(text);
		if (t == nullptr)
			return game.scene().CreateObject("LoadFailed", parent);
		return game.scene().Instantiate(*t, at, kIdentityQuat, parent);
	}
	/// Component T of an object, failing the test when it is missing.
	template <class T>
	static T& Get(GameObject& o)
	{
		T* c = o.GetComponent<T>();
		if (c == nullptr)
		{
			ADD_FAILURE() << "\"" << o.Name() << "\" lacks the component";
			return o.AddComponent<T>();
		}
		return *c;
	}

	/// An object tagged "Ball" carrying a hero whose own hooks are off: only the fields other
	/// components read are in play.
	MainScript& StandInHero(const Vec3& at = Vec3(0.0f), bool started = true, GameObject* parent = nullptr)
	{
		GameObject& o = game.scene().CreateObject("Hero", parent);
		o.SetTag(tags::Ball());
		o.transform().SetPosition(at);
		MainScript& hero = o.AddComponent<MainScript>();
		hero.SetEnabled(false);
		hero.isStarted = started;
		return hero;
	}
	/// The registry object (tag "Global") with its shared cube list.
	GlobalScript& Registry()
	{
		GameObject& o = game.scene().CreateObject("Global");
		o.SetTag(tags::Global());
		return o.AddComponent<GlobalScript>();
	}
	/// Live, not destroyed objects with this name.
	int Count(const std::string& name) const
	{
		int n = 0;
		for (const GameObject* o : game.world->scene().Objects())
			if (o != nullptr && o->Name() == name && !o->IsDestroyed())
				++n;
		return n;
	}

	GameFixture game;
	int mTemplates = 0;
};

} // namespace lineup
