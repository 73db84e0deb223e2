#pragma once
// Screen pixels and the scene: the ray through a pixel of a camera's view, and back.
#include "engine/core/Math.h"
#include "engine/core/Trig.h"

#include <cmath>
#include <optional>

namespace lineup {

/// A camera pose as the renderer draws it: looking along its local +z with +x to the right and +y
/// up, `fieldOfView` degrees from the bottom to the top of the screen.
struct ScreenView
{
	Vec3 position{0.0f};
	Quat rotation = kIdentityQuat;
	float fieldOfView = 60.0f;
	Vec2 screen{1080.0f, 1920.0f}; ///< pixels, both > 0
};

/// Unit direction of the ray from the camera through `pixels` ((0, 0) at the top left, y down).
inline Vec3 ScreenPointToRay(const ScreenView& view, const Vec2& pixels)
{
	const float tanHalf = Tan(view.fieldOfView * kDegToRad * 0.5f);
	const float aspect = view.screen.x / view.screen.y;
	const Vec3 local((2.0f * pixels.x / view.screen.x - 1.0f) * tanHalf * aspect, (1.0f - 2.0f * pixels.y / view.screen.y) * tanHalf, 1.0f);
	return glm::normalize(view.rotation * local);
}

/// The pixel where a world point shows; nothing when it lies behind the camera.
inline std::optional<Vec2> WorldToScreenPoint(const ScreenView& view, const Vec3& world)
{
	const Vec3 local = glm::inverse(view.rotation) * (world - view.position);
	if (local.z <= 1e-4f)
		return std::nullopt;
	const float tanHalf = Tan(view.fieldOfView * kDegToRad * 0.5f);
	const float aspect = view.screen.x / view.screen.y;
	const float nx = local.x / (local.z * tanHalf * aspect);
	const float ny = local.y / (local.z * tanHalf);
	return Vec2((nx + 1.0f) * 0.5f * view.screen.x, (1.0f - ny) * 0.5f * view.screen.y);
}

} // namespace lineup
