#pragma once
// A solid box in world space, the unit the nav mesh and the ground heights are built from.
#include "engine/core/Math.h"

#include <optional>

namespace lineup {

struct NavBox
{
	Vec3 center{0.0f};
	/// World directions of the box's local x, y and z axes, unit length.
	Vec3 axis[3]{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
	/// Half edge lengths along axis[0..2], each >= 0.
	Vec3 halfExtents{0.5f};

	/// Where a vertical line crosses the box.
	struct Column
	{
		float bottom;
		float top;
		/// Upward component of the outward normal of the face the line leaves through at `top`.
		float topNormalY;
	};
	/// The part of the vertical line through (x, z) inside the box, or nothing when the line misses
	/// it (or only grazes an edge).
	std::optional<Column> ColumnAt(float x, float z) const;

	/// Smallest and largest world coordinates of the box's corners.
	void Bounds(Vec3& outMin, Vec3& outMax) const;
};

} // namespace lineup
