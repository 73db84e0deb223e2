#pragma once
#include "engine/physics/Collider.h"

namespace lineup {

/// A capsule along one local axis. `height` spans the whole capsule, caps included; a height below
/// twice the radius gives a sphere.
class CapsuleCollider : public Collider
{
public:
	float radius = 0.5f; ///< local units, >= 0
	float height = 2.0f; ///< local units, >= 0
	int direction = 1;   ///< 0 = x, 1 = y, 2 = z

	ColliderShape Shape() const override;
	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
};

} // namespace lineup
