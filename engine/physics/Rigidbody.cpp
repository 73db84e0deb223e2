#include "engine/physics/Rigidbody.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"

namespace lineup {

Rigidbody::~Rigidbody() = default;

Vec3 Rigidbody::Velocity() const { return mVelocity; }
void Rigidbody::SetVelocity(const Vec3& velocity) { mVelocity = velocity; }
Vec3 Rigidbody::AngularVelocity() const { return mAngularVelocity; }
void Rigidbody::SetAngularVelocity(const Vec3& velocity) { mAngularVelocity = velocity; }
void Rigidbody::MovePosition(const Vec3& position) { transform().SetPosition(position); }
void Rigidbody::MoveRotation(const Quat& rotation) { transform().SetRotation(rotation); }
void Rigidbody::SetKinematic(bool kinematic) { isKinematic = kinematic; }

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
	if (!(mass > 0.0f))
		errors.AddField("mass", "mass must be > 0");
}

void Rigidbody::OnEnable() {}
void Rigidbody::OnDisable() {}

} // namespace lineup
