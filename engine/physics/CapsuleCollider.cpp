/*
 * Turns a capsule's fields into the geometry physics works from, and reports out-of-range values
 * after loading.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"

namespace lineup {

ColliderShape CapsuleCollider::Shape() const
{
	ColliderShape s;
	// `size` stays at its default, so the inherited HasShape, which compares every field, still
	// matches.
	s.kind = ColliderShape::Kind::Capsule;
	s.radius = radius;
	s.height = height;
	s.direction = direction;
	return s;
}

void CapsuleCollider::Reflect(Fields& f)
{
	f("center", center);
	f("radius", radius);
	f("height", height);
	f("direction", direction);
	f("isTrigger", isTrigger);
}

void CapsuleCollider::OnLoaded(LoadErrors& errors)
{
	// The checks are independent, so one load can report all three fields; zero passes.
	if (radius < 0.0f)
		errors.AddField("radius", "radius must be >= 0");
	if (height < 0.0f)
		errors.AddField("height", "height must be >= 0");
	if (direction < 0 || direction > 2)
		errors.AddField("direction", "direction must be 0 (x), 1 (y) or 2 (z)");
}

} // namespace lineup
