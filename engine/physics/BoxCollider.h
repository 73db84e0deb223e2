#pragma once
#include "engine/physics/Collider.h"

namespace lineup {

/// An axis-aligned box in its object's local space.
class BoxCollider : public Collider
{
public:
	/// Full edge lengths in local units (before the object's scale); each >= 0.
	Vec3 size{1.0f, 1.0f, 1.0f};

	ColliderShape Shape() const override;
	bool HasShape(const ColliderShape& shape) const override;
	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
};

} // namespace lineup
