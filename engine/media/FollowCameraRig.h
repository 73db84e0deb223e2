#pragma once
// Moves its own object after a target and turns it to look at another.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace lineup {

/// In LateUpdate, after the targets have moved for the frame: the object approaches the follow
/// target's position + `offset` (world axes), then turns so its forward (+z) points at the look-at
/// target, with no roll. Either target may be empty or destroyed; that half of the work is skipped.
class FollowCameraRig : public Component
{
public:
	ObjectRef follow;
	ObjectRef lookAt;
	/// From the follow target to the rig, world axes, scene units.
	Vec3 offset{0.0f, 6.0f, -8.0f};
	/// Seconds in which the rig closes about 63% of its distance to the goal (a time constant);
	/// 0 keeps it exactly on the goal. >= 0.
	float damping = 0.2f;

	void SetFollow(GameObject* target) { follow = ObjectRef(target); }
	void SetLookAt(GameObject* target) { lookAt = ObjectRef(target); }

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void LateUpdate() override;
};

} // namespace lineup
