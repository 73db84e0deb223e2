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
class GameObject;
class Rigidbody;
class World;

/// A trigger pair of the last step; both colliders stay valid until the end of the frame. An entry
/// whose collider was removed after the step (disabled, deactivated, destroyed) reads a = b = null.
struct TriggerContact
{
	Collider* a;
	Collider* b;
	bool began; ///< the overlap began in this step (else it lasts from an earlier one)
};

struct RaycastHit
{
	float distance; ///< from the origin along the ray
	Vec3 point;
	Vec3 normal; ///< surface normal at the hit, unit length
	Collider* collider;
};

struct BoxCastHit
{
	float distance; ///< how far the box travelled before touching; 0 when it overlapped at the start
	Vec3 point;
	Collider* collider;
	/// The object of the body the hit collider moves with, or the collider's own object.
	GameObject* object;
};

/// Queries see the poses of the last Step (or SyncTransforms) plus colliders added since. Every query
/// hits trigger colliders too; only colliders of active objects that are enabled take part.
class PhysicsWorld
{
public:
	PhysicsWorld(World& world, const ProjectSettings& project);
	~PhysicsWorld();
	PhysicsWorld(const PhysicsWorld&) = delete;
	PhysicsWorld& operator=(const PhysicsWorld&) = delete;

	/// One fixed step: moved colliders and kinematic bodies are pushed to Bullet, the dynamics advance
	/// by `dt`, dynamic bodies' poses are written back to their transforms, and the trigger pairs are
	/// found (exact overlap) and diffed with the last step's.
	void Step(float dt);
	/// The trigger pairs of the last Step, ordered by the colliders' creation serials (a before b).
	const std::vector<TriggerContact>& Contacts() const;

	/// Pushes transforms changed since the last step to Bullet without stepping, so that queries see them.
	void SyncTransforms();

	/// The closest collider on the ray, at most `maxDistance` along `direction` (any length but zero).
	/// A collider whose convex shape contains the origin is not hit from inside.
	[[nodiscard]] std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask = LayerMask::All()) const;
	/// Sweeps a box (half extents, turned by `rotation`) from `center` along `direction`, at most
	/// `maxDistance`, and returns the first collider it touches. A collider the box already penetrates at
	/// the start comes back at distance 0 when it lies ahead (the motion would go deeper); overlapped
	/// colliders beside or behind the start are ignored.
	[[nodiscard]] std::optional<BoxCastHit> BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction, const Quat& rotation, float maxDistance, LayerMask mask = LayerMask::All()) const;
	/// Whether any collider lies on the segment from `from` to `to`.
	[[nodiscard]] bool Linecast(const Vec3& from, const Vec3& to, LayerMask mask = LayerMask::All()) const;

	/// Units per second squared; applies to every body with useGravity.
	Vec3 Gravity() const;
	void SetGravity(const Vec3& gravity);

	/// Room for `colliders` and `bodies` more than the world holds now, in its own lists and in
	/// Bullet's arrays that grow with them (objects, pairs, manifolds, the solver's pools, each
	/// from a typical count per collider or body), so that adding that many later grows none of
	/// them. The room stays.
	void Reserve(size_t colliders, size_t bodies);
	/// How many more colliders and bodies the room held now takes (each with the typical count of
	/// pairs, manifolds and contact points Reserve allows for) before a list or array must grow.
	struct Room
	{
		size_t colliders = 0;
		size_t bodies = 0;
	};
	Room Headroom() const;

	struct Impl; ///< engine/physics/PhysicsInternal.h

private:
	friend class Collider;
	friend class Rigidbody;
	// Called by the components' hooks; `teardown` means the scene is freeing objects without hooks,
	// so the component's object must not be touched.
	uint64_t NextColliderSerial();
	void AddCollider(Collider& collider);
	void RemoveCollider(Collider& collider, bool teardown);
	void AddBody(Rigidbody& body);
	void RemoveBody(Rigidbody& body, bool teardown);
	/// Applies the body's settings (kinematic, gravity, mass, locks) to Bullet now.
	void ConfigureBody(Rigidbody& body);

	std::unique_ptr<Impl> mImpl;
};

} // namespace lineup
