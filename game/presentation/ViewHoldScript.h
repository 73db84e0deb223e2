#pragma once
// Keeps a camera viewpoint at a fixed offset from its parent, facing a fixed way, whatever the
// parent's heading.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace lineup {

/// On a viewpoint marker (a child tagged "Camera" of the player or of a person). At the start and
/// in each frame's Update, so before any LateUpdate copies the marker to the camera, the marker is
/// put at its parent's world position + `offset` (world axes) and turned to the world Euler angles
/// `angles` (degrees). The roads of the campaign run along +z, so a view that keeps facing +z shows
/// the road ahead and the people beside it after a sideways recruit, where a viewpoint turning with
/// the hero would look at the road's edge. Without a parent the object is left alone.
class ViewHoldScript : public Component
{
public:
	Vec3 offset{0.0f, 9.0f, -9.0f};
	Vec3 angles{40.0f, 0.0f, 0.0f};

	void Reflect(Fields& f) override;
	void Start() override;
	void Update() override;

private:
	void Hold();
};

} // namespace lineup
