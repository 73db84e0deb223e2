#pragma once
// Bullet-backed physics of one world. Bullet types never appear in this header.
#include "engine/content/Project.h"
#include "engine/core/Math.h"
#include "engine/core/Tag.h"

#include <memory>
#include <optional>
#include <vector>

namespace lineup {

class Collider;
class World;

/// A trigger pair of the last step; both colliders stay valid until the end of the frame.
struct TriggerContact
{
	Collider* a;
	Collider* b;
	bool began; ///< the overlap began in this step (else it lasts from an earlier one)
};

class PhysicsWorld
{
public:
	PhysicsWorld(World& world, const ProjectSettings& project);
	~PhysicsWorld();

	/// One fixed step: moved colliders and kinematic bodies are pushed to Bullet, the dynamics advance
	/// by `dt`, dynamic bodies' poses are written back to their transforms, and the trigger pairs are
	/// found (exact overlap) and diffed with the last step's.
	void Step(float dt);
	/// The trigger pairs of the last Step, in a fixed order.
	const std::vector<TriggerContact>& Contacts() const;

private:
	struct Impl;
	std::unique_ptr<Impl> mImpl;
};

} // namespace lineup
