#pragma once
// Small physics scenes built in code: a world stepped one fixed step per frame, boxes on layers.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace lineup::testing {

inline constexpr int kGroundLayer = 8;
inline constexpr int kHeroLayer = 9;
inline constexpr int kPeopleLayer = 10;
inline constexpr int kDeepLayer = 11;

/// Records trigger callbacks with the step they arrive in, and FixedUpdates into the same journal.
class ContactRecorder : public Component
{
public:
	struct Event
	{
		int64_t step;
		bool enter;
		Collider* other;
	};
	std::vector<Event> events;
	std::vector<std::string>* journal = nullptr;

	void FixedUpdate() override { Note("fixed"); }
	void OnTriggerEnter(Collider& other) override
	{
		events.push_back({world().StepCount(), true, &other});
		Note("enter");
	}
	void OnTriggerStay(Collider& other) override
	{
		events.push_back({world().StepCount(), false, &other});
		Note("stay");
	}

private:
	void Note(const char* what)
	{
		if (journal == nullptr)
			return;
		std::string line = gameObject().Name();
		line.append(" ").append(what).append(" ").append(std::to_string(world().StepCount()));
		journal->push_back(std::move(line));
	}
};

class PhysicsScene : public ::testing::Test
{
protected:
	ProjectSettings project = ProjectSettings::Defaults();
	std::unique_ptr<World> world;

	void SetUp() override
	{
		project.layerNames[kGroundLayer] = "Ground";
		project.layerNames[kHeroLayer] = "Hero";
		project.layerNames[kPeopleLayer] = "People";
		project.layerNames[kDeepLayer] = "Deep";
		Restart();
	}

	/// A fresh world with the current project settings.
	void Restart()
	{
		world.reset();
		world = std::make_unique<World>(project);
		world->SetLogToStderr(false);
	}

	PhysicsWorld& physics() { return world->physics(); }

	GameObject& Box(const std::string& name, const Vec3& position, const Vec3& size, int layer = 0, bool trigger = false)
	{
		GameObject& o = world->scene().CreateObject(name);
		o.SetLayer(layer);
		o.transform().SetPosition(position);
		BoxCollider& box = o.AddComponent<BoxCollider>();
		box.size = size;
		box.isTrigger = trigger;
		return o;
	}

	/// The top face of this slab is at y = 0.
	GameObject& Ground(float width = 20.0f, int layer = kGroundLayer) { return Box("Ground", {0, -0.5f, 0}, {width, 1, width}, layer); }

	Rigidbody& Body(GameObject& o, bool kinematic = false, bool gravity = true)
	{
		Rigidbody& rb = o.AddComponent<Rigidbody>();
		rb.isKinematic = kinematic;
		rb.useGravity = gravity;
		return rb;
	}

	/// Runs whole fixed steps (one per frame).
	void Steps(int count)
	{
		for (int i = 0; i < count; ++i)
			world->Frame(project.fixedStep);
	}
};

} // namespace lineup::testing
