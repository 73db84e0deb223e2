#pragma once
// Small navigation scenes built in code: ground slabs tagged walkable, agents, frames of 1/60 s.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxCollider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace lineup::testing {

inline float Flat(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// Heading of the object's forward direction, degrees in (-180, 180].
inline float HeadingOf(const GameObject& o)
{
	const Vec3 f = o.transform().Forward();
	return std::atan2(f.x, f.z) * kRadToDeg;
}

class NavScene : public ::testing::Test
{
protected:
	static constexpr float kFrame = 1.0f / 60.0f;

	ProjectSettings project = ProjectSettings::Defaults();
	std::unique_ptr<World> world;

	void SetUp() override
	{
		world = std::make_unique<World>(project);
		world->SetLogToStderr(false);
	}

	Scene& scene() { return world->scene(); }
	NavWorld& nav() { return world->nav(); }

	/// A walkable box from `min` to `max` (world corners), under `parent` if given.
	GameObject& Slab(const Vec3& min, const Vec3& max, GameObject* parent = nullptr, const std::string& tag = "Ground")
	{
		GameObject& o = scene().CreateObject("slab", parent);
		o.SetTag(Tag(tag));
		o.transform().SetPosition((min + max) * 0.5f);
		o.AddComponent<BoxCollider>().size = max - min;
		return o;
	}

	/// The usual floor: 40 x 40 units, top face at y = 0, centred on the origin.
	GameObject& Floor(GameObject* parent = nullptr) { return Slab({-20, -1, -20}, {20, 0, 20}, parent); }

	NavAgent& Agent(const Vec3& at, float stoppingDistance = 0.0f, GameObject* parent = nullptr)
	{
		GameObject& o = scene().CreateObject("agent", parent);
		o.transform().SetPosition(at);
		NavAgent& a = o.AddComponent<NavAgent>();
		a.stoppingDistance = stoppingDistance;
		return a;
	}

	void Simulate(float seconds)
	{
		const int frames = static_cast<int>(std::lround(seconds / kFrame));
		for (int i = 0; i < frames; ++i)
			world->Frame(kFrame);
	}

	/// Runs frames until `done` holds or `seconds` have passed; returns the simulated time taken, or a
	/// negative value when `done` never held.
	float SimulateUntil(const std::function<bool()>& done, float seconds)
	{
		for (float t = 0.0f; t < seconds; t += kFrame)
		{
			if (done())
				return t;
			world->Frame(kFrame);
		}
		return done() ? seconds : -1.0f;
	}
};

} // namespace lineup::testing
