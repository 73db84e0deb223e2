/*
 * Plays timed offset legs in a loop, one physics step at a time. Creation stores the base position
 * and starts leg 0; each later step either counts down the pause or advances the offset axis by
 * axis and writes base plus offset as the position. Once all axes have arrived, the next leg and
 * its pause are loaded.
 */
#include "game/building/MovingScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace lineup {

void MovingScript::Reflect(Fields& f)
{
	f("times", times);
	f("destinations", destinations);
	f("delays", delays);
	f.State("basePosition", basePosition);
	f.State("isMoving", isMoving);
	f.State("currentDelta", currentDelta);
	f.State("currentStep", currentStep);
	f.State("delayTimer", delayTimer);
	f.State("prevDestination", prevDestination);
}

void MovingScript::OnLoaded(LoadErrors& errors)
{
	if (destinations.empty())
		errors.AddField("destinations", "needs at least one leg");
	if (times.size() != destinations.size())
		errors.AddField("times", "needs one entry per destination (" + std::to_string(destinations.size()) + ")");
	if (delays.size() != destinations.size())
		errors.AddField("delays", "needs one entry per destination (" + std::to_string(destinations.size()) + ")");
	for (size_t i = 0; i < times.size(); ++i)
		if (!(times[i] > 0.0f))
			errors.AddField("times[" + std::to_string(i) + "]", "a leg time must be above 0");
}

void MovingScript::Awake()
{
	basePosition = transform().Position();
	Activate();
}

void MovingScript::Activate()
{
	if (isMoving)
		return;
	isMoving = true;
	currentStep = 0;
	delayTimer = delays.empty() ? 0.0f : delays[0];
	currentDelta = Vec3(0.0f);
	prevDestination = Vec3(0.0f);
}

void MovingScript::FixedUpdate()
{
	if (!isMoving)
		return;
	const float dt = world().time().DeltaTime();
	// The step that brings the timer to 0 or below still returns, so travel starts on the step
	// after.
	if (delayTimer > 0.0f)
	{
		delayTimer -= dt;
		return;
	}
	const size_t legs = std::min({times.size(), destinations.size(), delays.size()});
	if (legs == 0 || currentStep < 0 || static_cast<size_t>(currentStep) >= legs)
		return;
	const size_t k = static_cast<size_t>(currentStep);
	const Vec3 D = destinations[k];
	const Vec3 P = prevDestination;
	const float T = times[k];
	bool moving = false;
	for (int a = 0; a < 3; ++a)
	{
		const float speed = (D[a] - P[a]) / T;
		// The floor keeps the window above 0 for an axis without travel, where the strict test
		// below could not pass at speed 0. Going from 0 to 3 in 1 s at 0.02 s steps, the window is
		// 0.09: 49 steps of 0.06 reach 2.94, and step 50 snaps to 3.
		const float window = std::max(kMinWindowSpeed, std::fabs(speed)) * dt * kWindowSteps;
		if (std::fabs(currentDelta[a] - D[a]) < window)
			currentDelta[a] = D[a];
		else
		{
			currentDelta[a] += speed * dt;
			moving = true;
		}
	}
	if (!moving)
	{
		prevDestination = D;
		currentStep = static_cast<int>(k) + 1;
		if (static_cast<size_t>(currentStep) >= destinations.size())
		{
			currentDelta = Vec3(0.0f);
			currentStep = 0;
		}
		delayTimer = static_cast<size_t>(currentStep) < delays.size() ? delays[static_cast<size_t>(currentStep)] : 0.0f;
	}
	transform().SetPosition(basePosition + currentDelta);
}

} // namespace lineup
