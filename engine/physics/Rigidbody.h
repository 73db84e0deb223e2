#pragma once
// A physics body: the colliders on its own object form its shape.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace lineup {

class PhysicsWorld;
struct BodyProxy;

/// Dynamic (moved by the physics step: gravity, velocity, contacts) or kinematic (moved by its
/// transform or MovePosition; pushes dynamic bodies, is never pushed). Colliders on the object's
/// children are not part of the shape; they follow their transforms and report this body as theirs.
/// Tuning fields may be changed at run time; the change applies at the next physics step.
class Rigidbody : public Component
{
public:
	bool isKinematic = false;
	bool useGravity = true;
	float mass = 1.0f; ///< kilograms, > 0
	// The six locks side by side in this order: the physics world compares them as six bytes.
	bool freezePositionX = false;
	bool freezePositionY = false;
	bool freezePositionZ = false;
	bool freezeRotationX = false;
	bool freezeRotationY = false;
	bool freezeRotationZ = false;

	~Rigidbody() override;

	/// World velocity, units per second. A kinematic body reports the motion of its last step.
	Vec3 Velocity() const;
	/// Sets the world velocity; components along frozen axes are dropped, and a sleeping body wakes.
	/// Ignored by kinematic bodies.
	void SetVelocity(const Vec3& velocity);
	/// Radians per second about world axes.
	Vec3 AngularVelocity() const;
	void SetAngularVelocity(const Vec3& velocity);

	/// Moves the body to a world position at the next physics step (the transform follows then).
	void MovePosition(const Vec3& position);
	/// Turns the body to a world rotation at the next physics step.
	void MoveRotation(const Quat& rotation);

	bool IsKinematic() const { return isKinematic; }
	/// Switches between kinematic and dynamic now. A body turned dynamic starts at rest.
	void SetKinematic(bool kinematic);

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void OnEnable() override;
	void OnDisable() override;

private:
	friend class PhysicsWorld;
	PhysicsWorld* mPhysics = nullptr; ///< set while registered
	BodyProxy* mProxy = nullptr;      ///< owned by mPhysics
	// Kept while the body has no Bullet counterpart, applied when it gets one.
	Vec3 mVelocity{0.0f};
	Vec3 mAngularVelocity{0.0f};
};

} // namespace lineup
