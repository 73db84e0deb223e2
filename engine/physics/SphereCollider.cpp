/*
 * Supplies a sphere's shape as a kind plus its radius before scaling, exposes three fields by
 * name, and reports a negative radius after loading.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"

namespace lineup {

ColliderShape SphereCollider::Shape() const
{
	ColliderShape s;
	s.kind = ColliderShape::Kind::Sphere;
	s.radius = radius;
	return s;
}

void SphereCollider::Reflect(Fields& f)
{
	f("center", center);
	f("radius", radius);
	f("isTrigger", isTrigger);
}

void SphereCollider::OnLoaded(LoadErrors& errors)
{
	if (radius < 0.0f)
		errors.AddField("radius", "radius must be >= 0");
}

} // namespace lineup
