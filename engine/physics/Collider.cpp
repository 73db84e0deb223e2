#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace lineup {

Collider::~Collider()
{
	// Only at teardown (the scene frees objects without hooks) is a collider still registered here.
	if (mPhysics != nullptr)
		mPhysics->RemoveCollider(*this, true);
}

GameObject* Collider::AttachedBodyObject() const
{
	// Registered with a body on its own object (the common case: a trigger on a moving figure): that
	// object holds a live Rigidbody (a body leaves the physics world, and its colliders their owner,
	// when it is disabled or destroyed), so it is the first one up the hierarchy.
	if (mBodyOnOwnObject)
		return &gameObject();
	for (GameObject* o = &gameObject(); o != nullptr; o = o->Parent())
		if (o->GetComponent<Rigidbody>() != nullptr)
			return o;
	return nullptr;
}

void Collider::Awake()
{
	if (mPhysicsSerial == 0)
		mPhysicsSerial = world().physics().NextColliderSerial();
}

void Collider::OnEnable() { world().physics().AddCollider(*this); }

void Collider::OnDisable()
{
	if (mPhysics != nullptr)
		mPhysics->RemoveCollider(*this, false);
}

} // namespace lineup
