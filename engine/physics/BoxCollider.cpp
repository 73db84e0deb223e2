#include "engine/physics/BoxCollider.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"

namespace lineup {

ColliderShape BoxCollider::Shape() const
{
	ColliderShape s;
	s.kind = ColliderShape::Kind::Box;
	s.size = size;
	return s;
}

bool BoxCollider::HasShape(const ColliderShape& shape) const
{
	// Shape() is a box of this size with every other field at its default.
	static const ColliderShape kDefault;
	return shape.kind == ColliderShape::Kind::Box && shape.size == size && shape.radius == kDefault.radius && shape.height == kDefault.height && shape.direction == kDefault.direction;
}

void BoxCollider::Reflect(Fields& f)
{
	f("center", center);
	f("size", size);
	f("isTrigger", isTrigger);
}

void BoxCollider::OnLoaded(LoadErrors& errors)
{
	if (size.x < 0.0f || size.y < 0.0f || size.z < 0.0f)
		errors.AddField("size", "size must be >= 0");
}

} // namespace lineup
