/*
 * Predicts a mover's path by replaying its rule on local copies of its current leg, offset and
 * pause, so the loop leaves the mover's own progress alone. Each step either waits or moves all
 * three axes, then adds one offset.
 */
#include "app/common/MoverTrack.h"

#include "engine/content/Fields.h"
#include "game/building/MovingScript.h"

#include <algorithm>
#include <cmath>

namespace lineup {

std::vector<Vec3> MoverTrack(MovingScript& mover, float step, int steps)
{
	std::vector<Vec3> track(1, Vec3(0.0f));
	// The shortest list sets the limit, so a leg index below it is valid in all three.
	const size_t legs = std::min({mover.times.size(), mover.destinations.size(), mover.delays.size()});
	if (!mover.IsMoving() || legs == 0 || steps <= 0)
		return track;
	// The start of the current leg is state the mover keeps to itself; its traced field tells it.
	Vec3 from(0.0f);
	const Fields fields = FieldsOf(mover);
	if (const FieldInfo* f = fields.Find("prevDestination"); f != nullptr && f->kind == FieldKind::Vec3)
		from = *static_cast<const Vec3*>(f->ptr);

	const Vec3 start = mover.CurrentDelta();
	Vec3 delta = start;
	int leg = mover.CurrentStep();
	float pause = mover.DelayTimer();
	track.reserve(static_cast<size_t>(steps) + 1);
	for (int i = 0; i < steps; ++i)
	{
		if (pause > 0.0f)
			pause -= step;
		else if (leg >= 0 && static_cast<size_t>(leg) < legs)
		{
			const size_t k = static_cast<size_t>(leg);
			const Vec3 to = mover.destinations[k];
			bool moving = false;
			for (int a = 0; a < 3; ++a)
			{
				const float speed = (to[a] - from[a]) / mover.times[k];
				// An axis with no distance to cover has speed 0. Without the minimum speed its
				// window would be 0 and the strict comparison could not pass, so the leg would
				// never end.
				const float window = std::max(MovingScript::kMinWindowSpeed, std::fabs(speed)) * step * MovingScript::kWindowSteps;
				if (std::fabs(delta[a] - to[a]) < window)
					delta[a] = to[a];
				else
				{
					delta[a] += speed * step;
					moving = true;
				}
			}
			if (!moving)
			{
				from = to;
				leg = leg + 1;
				if (static_cast<size_t>(leg) >= mover.destinations.size())
				{
					delta = Vec3(0.0f);
					leg = 0;
				}
				pause = static_cast<size_t>(leg) < mover.delays.size() ? mover.delays[static_cast<size_t>(leg)] : 0.0f;
			}
		}
		// Measured from the offset at the call, which keeps entry 0 at zero even when the mover is
		// mid-leg.
		track.push_back(delta - start);
	}
	return track;
}

} // namespace lineup
