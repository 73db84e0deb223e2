/*
 * Each LateUpdate eases the rig toward its follow target and then aims it at its look-at target.
 * Moving comes first because the aim is computed from the position just set.
 */
#include "engine/media/FollowCameraRig.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/core/Trig.h"
#include "engine/core/World.h"

#include <cmath>

namespace lineup {

void FollowCameraRig::Reflect(Fields& f)
{
	f("follow", follow);
	f("lookAt", lookAt);
	f("offset", offset);
	f("damping", damping);
}

void FollowCameraRig::OnLoaded(LoadErrors& errors)
{
	if (!(damping >= 0.0f))
		errors.AddField("damping", "must be 0 or more seconds");
}

void FollowCameraRig::LateUpdate()
{
	Transform& self = transform();
	if (const GameObject* target = follow.Get())
	{
		const Vec3 goal = target->transform().Position() + offset;
		const float dt = world().time().DeltaTime();
		// The exponential makes the easing independent of frame rate: with damping 0.2, one 0.1 s
		// step covers about 39% of the distance, the same as two of 0.05 s. Zero damping must skip
		// the division.
		const float k = damping > 0.0f ? 1.0f - Exp(-dt / damping) : 1.0f;
		self.SetPosition(glm::mix(self.Position(), goal, k));
	}
	if (const GameObject* target = lookAt.Get())
	{
		const Vec3 d = target->transform().Position() - self.Position();
		const float flat = std::sqrt(d.x * d.x + d.z * d.z);
		// A target at the rig's own position gives no direction, so the rotation stays as it was.
		if (flat > 1e-6f || std::abs(d.y) > 1e-6f)
		{
			// A positive pitch turns forward (+z) down, so looking up is a negative pitch.
			const float yaw = Atan2(d.x, d.z) * kRadToDeg;
			const float pitch = -Atan2(d.y, flat) * kRadToDeg;
			self.SetRotation(EulerToQuat(Vec3(pitch, yaw, 0.0f)));
		}
	}
}

} // namespace lineup
