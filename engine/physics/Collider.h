#pragma once
// Collider components. The physics helper owns this file; World relies on the members below.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace lineup {

class GameObject;
class Rigidbody;

class Collider : public Component
{
public:
	bool isTrigger = false;
	Vec3 center{0.0f};

	/// The object of the body this collider moves with (its own object's or an ancestor's
	/// Rigidbody), or null for a collider without a body.
	GameObject* AttachedBodyObject() const;
};

} // namespace lineup
