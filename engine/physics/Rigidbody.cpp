/*
 * Routes a body's motion calls to its Bullet counterpart while it has one, and to plain state
 * otherwise. Enabling adds the body to the physics world, and disabling or destroying it takes it
 * out again. Without a proxy, velocities wait in members, while a new position or rotation goes
 * straight to the transform.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace lineup {

Rigidbody::~Rigidbody()
{
	// Only at teardown (the scene frees objects without hooks) is a body still registered here.
	if (mPhysics != nullptr)
		mPhysics->RemoveBody(*this, true);
}

Vec3 Rigidbody::Velocity() const
{
	if (mProxy != nullptr)
		return ToVec3(mProxy->rb->getLinearVelocity());
	return mVelocity;
}

void Rigidbody::SetVelocity(const Vec3& velocity)
{
	// One factor per axis, 0 where frozen: with only Y frozen, (3, 5, 2) becomes (3, 0, 2).
	const Vec3 locks(freezePositionX ? 0.0f : 1.0f, freezePositionY ? 0.0f : 1.0f, freezePositionZ ? 0.0f : 1.0f);
	if (mProxy == nullptr)
	{
		mVelocity = velocity * locks;
		return;
	}
	if (mProxy->kinematic)
		return;
	// Bullet's setter bypasses the locks and does not wake a sleeping body.
	mProxy->rb->setLinearVelocity(ToBt(velocity * locks));
	mProxy->rb->activate(true);
}

Vec3 Rigidbody::AngularVelocity() const
{
	if (mProxy != nullptr)
		return ToVec3(mProxy->rb->getAngularVelocity());
	return mAngularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vec3& velocity)
{
	const Vec3 locks(freezeRotationX ? 0.0f : 1.0f, freezeRotationY ? 0.0f : 1.0f, freezeRotationZ ? 0.0f : 1.0f);
	if (mProxy == nullptr)
	{
		mAngularVelocity = velocity * locks;
		return;
	}
	// For a kinematic body the value is dropped, not stored for a later switch to dynamic.
	if (mProxy->kinematic)
		return;
	mProxy->rb->setAngularVelocity(ToBt(velocity * locks));
	mProxy->rb->activate(true);
}

void Rigidbody::MovePosition(const Vec3& position)
{
	// Only a target is recorded here; a second call before the step replaces it.
	if (mProxy != nullptr)
		mProxy->movePosition = position;
	else
		transform().SetPosition(position);
}

void Rigidbody::MoveRotation(const Quat& rotation)
{
	if (mProxy != nullptr)
		mProxy->moveRotation = rotation;
	else
		transform().SetRotation(rotation);
}

void Rigidbody::SetKinematic(bool kinematic)
{
	isKinematic = kinematic;
	if (mPhysics != nullptr)
		mPhysics->ConfigureBody(*this);
}

void Rigidbody::Reflect(Fields& f)
{
	f("isKinematic", isKinematic);
	f("useGravity", useGravity);
	f("mass", mass);
	f("freezePositionX", freezePositionX);
	f("freezePositionY", freezePositionY);
	f("freezePositionZ", freezePositionZ);
	f("freezeRotationX", freezeRotationX);
	f("freezeRotationY", freezeRotationY);
	f("freezeRotationZ", freezeRotationZ);
}

void Rigidbody::OnLoaded(LoadErrors& errors)
{
	// Written as a negation so that NaN, which fails every comparison, is rejected along with zero
	// and negatives.
	if (!(mass > 0.0f))
		errors.AddField("mass", "mass must be > 0");
}

void Rigidbody::OnEnable() { world().physics().AddBody(*this); }

void Rigidbody::OnDisable()
{
	// The false marks an ordinary disable; the destructor passes true for teardown.
	if (mPhysics != nullptr)
		mPhysics->RemoveBody(*this, false);
}

} // namespace lineup
