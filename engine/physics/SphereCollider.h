#pragma once
#include "engine/physics/Collider.h"

namespace lineup {

/// A sphere; under a non-uniform scale its radius follows the largest scale component.
class SphereCollider : public Collider
{
public:
	/// Local units, >= 0.
	float radius = 0.5f;

	ColliderShape Shape() const override;
	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
};

} // namespace lineup
