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

GameObject* Collider::BodyObjectSearched() const
{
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
