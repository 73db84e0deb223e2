#pragma once
// Base of the collider components. A collider takes part in physics while it is active and enabled.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace lineup {

class GameObject;
class PhysicsWorld;
struct ColliderProxy;

/// The geometry a collider describes, in its object's local space before scaling.
struct ColliderShape
{
	enum class Kind
	{
		Box, ///< only a BoxCollider's (the physics world reads a box collider's size directly)
		Sphere,
		Capsule,
	};
	Kind kind = Kind::Box;
	Vec3 size{1.0f};     ///< box: full edge lengths
	float radius = 0.5f; ///< sphere, capsule
	float height = 2.0f; ///< capsule: end to end, caps included
	int direction = 1;   ///< capsule: axis 0 = x, 1 = y, 2 = z
	bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component
{
	/// Registered with a body on its own object: kept by the physics world as it places and removes
	/// the collider. First, so it lies in the component's first line, beside the flags and the
	/// object a contact's delivery reads anyway.
	bool mBodyOnOwnObject = false;

public:
	/// Detects overlaps (trigger contacts) but never pushes bodies.
	bool isTrigger = false;
	/// Offset of the shape in the object's local space (scaled with the object).
	Vec3 center{0.0f};

	~Collider() override;

	/// The object of the body this collider moves with (its own object's or an ancestor's
	/// Rigidbody), or null for a collider without a body.
	GameObject* AttachedBodyObject() const
	{
		// Registered with a body on its own object (the common case: a trigger on a moving figure):
		// that object holds a live Rigidbody (a body leaves the physics world, and its colliders
		// their owner, when it is disabled or destroyed), so it is the first one up the hierarchy.
		return mBodyOnOwnObject ? &gameObject() : BodyObjectSearched();
	}

	/// This collider's geometry. Shape fields, `center` and `isTrigger` may change at run time; the
	/// physics world picks the change up at its next step.
	virtual ColliderShape Shape() const = 0;
	/// Shape() == shape, without building the shape (the physics world asks before every step).
	virtual bool HasShape(const ColliderShape& shape) const { return Shape() == shape; }

	void Awake() override;
	void OnEnable() override;
	void OnDisable() override;

	/// Creation order among the colliders of one world, set at Awake (trigger contacts are sorted by it).
	uint64_t PhysicsSerial() const { return mPhysicsSerial; }

private:
	friend class PhysicsWorld;
	/// AttachedBodyObject by a look up the hierarchy.
	GameObject* BodyObjectSearched() const;
	PhysicsWorld* mPhysics = nullptr; ///< set while registered
	ColliderProxy* mProxy = nullptr;  ///< owned by mPhysics
	uint64_t mPhysicsSerial = 0;
};

} // namespace lineup
