/*
 * Builds the camera matrices for a frame and maps world points to screen pixels. FromScene picks a
 * camera, hands its pose to Looking, then puts in that camera's own planes and background. The
 * result is a snapshot: Project and PixelsPerUnit use the stored values and don't follow later
 * camera moves.
 */
#include "engine/render/ViewCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/media/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace lineup {

namespace {

const Camera* SceneCamera(const Scene& scene)
{
	static const Tag mainCamera("MainCamera");
	if (const GameObject* o = scene.FindWithTag(mainCamera))
		if (const Camera* c = o->GetComponent<Camera>(); c != nullptr && c->IsActiveAndEnabled())
			return c;
	for (const GameObject* o : scene.Objects())
		if (o != nullptr && !o->IsDestroyed() && o->ActiveInHierarchy())
			if (const Camera* c = o->GetComponent<Camera>(); c != nullptr && c->IsActiveAndEnabled())
				return c;
	return nullptr;
}

} // namespace

ViewCamera ViewCamera::Looking(const Vec3& position, const Quat& rotation, float fieldOfView, const Vec2& viewport)
{
	ViewCamera v;
	v.eye = position;
	v.forward = rotation * Vec3(0, 0, 1);
	v.fieldOfView = fieldOfView;
	v.viewport = viewport;
	const Mat4 world = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
	// The inverse gives camera space with +z ahead, then the scale flips z. From an unrotated
	// camera at (0, 0, -10), the world origin lands at z = 10, then -10.
	v.view = glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(world);
	v.projection = glm::perspective(fieldOfView * kDegToRad, viewport.x / viewport.y, v.nearPlane, v.farPlane);
	v.valid = true;
	return v;
}

ViewCamera ViewCamera::FromScene(const Scene& scene, const Vec2& viewport)
{
	const Camera* c = SceneCamera(scene);
	if (c == nullptr)
	{
		ViewCamera none;
		none.viewport = viewport;
		return none;
	}
	const Transform& t = c->gameObject().transform();
	ViewCamera v = Looking(t.Position(), t.Rotation(), c->fieldOfView, viewport);
	v.nearPlane = c->nearPlane;
	v.farPlane = c->farPlane;
	// Looking built its projection with the default planes, so it must be made again for these.
	v.projection = glm::perspective(c->fieldOfView * kDegToRad, viewport.x / viewport.y, c->nearPlane, c->farPlane);
	v.background = c->background;
	return v;
}

std::optional<ViewCamera::ScreenPoint> ViewCamera::Project(const Vec3& world) const
{
	const Vec4 eyeSpace = view * Vec4(world, 1.0f);
	const float depth = -eyeSpace.z;
	if (!valid || depth < nearPlane)
		return std::nullopt;
	const Vec4 clip = projection * eyeSpace;
	const Vec2 ndc = Vec2(clip) / clip.w;
	// On a 540 x 960 viewport, ndc (0, 0) gives pixel (270, 480) and ndc y = 1 gives the top edge,
	// 0.
	return ScreenPoint{{(ndc.x * 0.5f + 0.5f) * viewport.x, (0.5f - ndc.y * 0.5f) * viewport.y}, depth};
}

float ViewCamera::PixelsPerUnit(float depth) const
{
	// Half the viewport height over half the visible height: 960 pixels, 60 degrees and depth 10
	// give 480 / 5.77, about 83. The floor on depth avoids a division by zero.
	return viewport.y * 0.5f / (std::tan(fieldOfView * kDegToRad * 0.5f) * std::max(depth, 1e-4f));
}

} // namespace lineup
