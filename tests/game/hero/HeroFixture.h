#pragma once
// A small scene for the hero's tests: ground slabs, a main camera, a hero built from a test template
// (tuning overrides per test), people that launches can aim at, and stepping one physics step at a time.
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/common/Tags.h"
#include "game/hero/MainScript.h"
#include "game/support/GameFixture.h"
#include "game/support/StateOf.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace lineup {

class HeroTest : public testing::Test
{
public:
	HeroTest() : step(game.project.fixedStep) {}

	/// The hero template: MainScript with `script` merged over the test defaults, a kinematic body, a
	/// contact trigger 0.6 wide reaching 0.05 below the feet, the hero animator, an aim arrow, a sweep
	/// box of 1 x 1 x 1, a looping particle effect "RunDust" (not wired: set runParticle to use it)
	/// and a camera marker at (0, 9, -9) turned 40 degrees down. `withMarker` false leaves the marker
	/// out.
	const Template* HeroTemplate(const nlohmann::json& script = nlohmann::json::object(), bool withMarker = true)
	{
		nlohmann::json main = {
			{"type", "MainScript"},
			{"groundMask", {"Ground"}},
			{"boxCastMask", {"Waiting", "Boss"}},
			{"colliderObject", "SweepBox"},
			{"arrowObject", "Arrow"},
		};
		if (script.is_object())
			main.update(script);
		nlohmann::json children = nlohmann::json::array({
			{{"name", "Arrow"}},
			{{"name", "SweepBox"}, {"components", {{{"type", "BoxCollider"}, {"enabled", false}, {"isTrigger", true}, {"size", {1, 1, 1}}}}}},
			{{"name", "RunDust"}, {"components", {{{"type", "ParticleSystem"}, {"looping", true}, {"duration", 10.0f}}}}},
		});
		if (withMarker)
			children.push_back({{"name", "CameraMarker"}, {"tag", "Camera"}, {"position", {0, 9, -9}}, {"rotation", {40, 0, 0}}});
		const nlohmann::json root = {
			{"root",
			 {{"name", "Hero"},
			  {"tag", "Ball"},
			  {"layer", "Player"},
			  {"components",
			   {main,
				{{"type", "Rigidbody"}, {"isKinematic", true}},
				{{"type", "BoxCollider"}, {"isTrigger", true}, {"center", {0, 0.5, 0}}, {"size", {0.6, 1.1, 0.6}}},
				{{"type", "Animator"}, {"controller", "hero"}}}},
			  {"children", children}}}};
		return game.LoadText("test/hero" + std::to_string(mTemplates++), root.dump());
	}

	/// Creates the hero (its creation sequence runs at once) and keeps it as `hero`.
	MainScript& SpawnHero(const nlohmann::json& script = nlohmann::json::object(), const Vec3& at = Vec3(0.0f), float yaw = 0.0f,
		bool withMarker = true)
	{
		const Template* t = HeroTemplate(script, withMarker);
		heroObject = t == nullptr ? &game.scene().CreateObject("Hero") : &game.Spawn(*t, at, yaw);
		hero = heroObject->GetComponent<MainScript>();
		if (hero == nullptr)
			hero = &heroObject->AddComponent<MainScript>();
		return *hero;
	}

	/// The object tagged "MainCamera" the hero places.
	GameObject& CreateMainCamera(const Vec3& at = Vec3(0.0f))
	{
		GameObject& camera = game.scene().CreateObject("MainCamera");
		camera.SetTag(tags::MainCamera());
		camera.transform().SetPosition(at);
		return camera;
	}

	/// Ground whose top face is at height `top`, from z0 to z1 (x from -width/2 to width/2).
	GameObject& GroundStrip(float z0, float z1, float top = 0.0f, float width = 20.0f)
	{
		return game.CreateGround(Vec3(0.0f, top - 0.5f, 0.5f * (z0 + z1)), Vec3(width, 1.0f, z1 - z0));
	}

	/// A waiting person (tag "Human", layer "Waiting") with a trigger box of 1 x 2 x 1 reaching 0.05
	/// below its feet and a camera marker at (0, 6, -6); `tag` "Enemy" on layer "Boss" makes it the boss.
	GameObject& SpawnPerson(const Vec3& at, const std::string& tag = "Human")
	{
		const std::string layer = tag == "Enemy" ? "Boss" : "Waiting";
		const nlohmann::json root = {
			{"root",
			 {{"name", tag == "Enemy" ? "Boss" : "Person"},
			  {"tag", tag},
			  {"layer", layer},
			  {"components",
			   {{{"type", "NewHumanScript"}, {"groundMask", {"Ground"}}},
				{{"type", "BoxCollider"}, {"isTrigger", true}, {"center", {0, 0.95, 0}}, {"size", {1, 2, 1}}}}},
			  {"children", {{{"name", "PersonCamera"}, {"tag", "Camera"}, {"position", {0, 6, -6}}, {"rotation", {30, 0, 0}}}}}}}};
		const Template* t = game.LoadText("test/person" + std::to_string(mTemplates++), root.dump());
		if (t == nullptr)
			return game.scene().CreateObject("Person");
		return game.Spawn(*t, at);
	}

	/// Runs `count` frames of exactly one physics step each.
	void Steps(int count = 1)
	{
		for (int i = 0; i < count; ++i)
			game.Frame(step);
	}

	/// Physics steps until a countdown started at `seconds` runs out, counted in float steps as the
	/// countdown itself counts (1.0 takes 51 steps of 0.02).
	int StepsFor(float seconds) const
	{
		int n = 0;
		for (float t = seconds; t > 0.0f; t -= step)
			++n;
		return n;
	}

	/// The hero's field `name` (tuning or state) by its reflected name.
	template <class T>
	T& S(const std::string& name)
	{
		return StateOf<T>(*hero, name);
	}

	/// The hero in play and standing, with the ground contacts of `settle` steps behind it.
	void StartStanding(int settle = 2)
	{
		hero->StartTheTrain();
		Steps(settle);
	}

	/// Sets the hero running along heading `angle` (as a launch does, without its sweep).
	void Run(float angle)
	{
		S<bool>("isHeroMoving") = true;
		S<float>("movingAngle") = angle;
		S<float>("baseAngle") = angle;
		heroObject->transform().SetLocalEulerAngles(Vec3(0.0f, angle, 0.0f));
	}

	Vec3 HeroPosition() const { return heroObject->transform().Position(); }

	GameFixture game;
	const float step;
	GameObject* heroObject = nullptr;
	MainScript* hero = nullptr;

private:
	int mTemplates = 0;
};

} // namespace lineup
