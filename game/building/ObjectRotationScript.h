#pragma once
// Turns its object by a fixed Euler rotation every physics step.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"

namespace lineup {

/// The rate is per physics step, not per second: (0, 2, 0) at 50 steps a second turns 100 degrees a
/// second about the object's own vertical axis. The turn is about the object's own axes, applied as
/// one Euler rotation (z, then x, then y). Runs from creation on, whatever the game state.
class ObjectRotationScript : public Component
{
public:
	/// Euler angles turned every physics step, degrees.
	Vec3 rotationSpeed{0.0f};

	void Reflect(Fields& f) override;
	void FixedUpdate() override;
};

} // namespace lineup
