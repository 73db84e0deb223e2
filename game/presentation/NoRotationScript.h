#pragma once
// Keeps an object's world rotation whatever its parent does.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace lineup {

/// Remembers the world rotation at creation and puts it back after every frame's work, so each
/// rendered frame shows it. Position and scale are left alone.
class NoRotationScript : public Component
{
public:
	void Reflect(Fields& f) override;
	void Awake() override;
	void LateUpdate() override;

	const Quat& Rotation() const { return rotation; }

private:
	Quat rotation = kIdentityQuat;
	/// Euler view of `rotation` for traces (degrees); quaternions are not a field kind.
	Vec3 rotationEuler{0.0f};
};

} // namespace lineup
