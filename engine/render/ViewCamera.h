#pragma once
// The view a frame is drawn from: the scene's main camera, as matrices.
#include "engine/core/Math.h"

#include <optional>

namespace lineup {

class Scene;

/// Scene camera objects look along their forward (+z) with +x to the right and +y up. The view matrix
/// mirrors z so that this maps onto OpenGL's eye space (looking along -z); the mirror turns
/// counter-clockwise triangles clockwise, which the renderer's face culling accounts for.
struct ViewCamera
{
	Mat4 view{1.0f};
	Mat4 projection{1.0f};
	Vec3 eye{0.0f};
	Vec3 forward{0.0f, 0.0f, 1.0f};
	/// Vertical field of view, degrees.
	float fieldOfView = 60.0f;
	float nearPlane = 0.3f;
	float farPlane = 1000.0f;
	/// Drawable pixels.
	Vec2 viewport{1.0f};
	Color background{0.53f, 0.78f, 0.95f, 1.0f};
	/// False when the scene has no camera: the frame then shows only the background and the UI.
	bool valid = false;

	/// The camera on the object tagged "MainCamera" if it carries one and is active, else the first
	/// active Camera in creation order. `viewport` is in pixels (both > 0).
	static ViewCamera FromScene(const Scene& scene, const Vec2& viewport);
	/// A camera at `position` turned by `rotation` (tests, tools).
	static ViewCamera Looking(const Vec3& position, const Quat& rotation, float fieldOfView, const Vec2& viewport);

	struct ScreenPoint
	{
		Vec2 pixels; ///< (0, 0) at the top left, y down
		float depth; ///< distance along the view direction, scene units
	};
	/// Where a world point shows; nothing when it lies behind the near plane.
	std::optional<ScreenPoint> Project(const Vec3& world) const;
	/// Screen pixels per scene unit at `depth` along the view direction.
	float PixelsPerUnit(float depth) const;
};

} // namespace lineup
