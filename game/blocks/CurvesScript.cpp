/*
 * Plays two scale animations on the component's own transform, each with a timer and a running
 * flag. The Play methods only set that state and wake the physics step; FixedUpdate does the
 * scaling and puts its own hook to rest when both flags are off. Code that sets a flag must
 * therefore also wake the hook.
 */
#include "game/blocks/CurvesScript.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace lineup {

void CurvesScript::Reflect(Fields& f)
{
	f("scaleDividingX", scaleDividingX);
	f("scaleDividingY", scaleDividingY);
	f("scaleDividingZ", scaleDividingZ);
	f.State("dividingTimer", dividingTimer);
	f.State("isDividingAnimation", isDividingAnimation);
	f.State("maxDividingTime", maxDividingTime);
	f("scaleCollectingX", scaleCollectingX);
	f("scaleCollectingY", scaleCollectingY);
	f("scaleCollectingZ", scaleCollectingZ);
	f.State("collectingTimer", collectingTimer);
	f.State("isCollectingAnimation", isCollectingAnimation);
	f.State("maxCollectingTime", maxCollectingTime);
	f.State("awakeTimer", awakeTimer);
}

void CurvesScript::Awake()
{
	awakeTimer = kAwakeDelay;
}

void CurvesScript::FixedUpdate()
{
	const float d = world().time().DeltaTime();
	// While the delay runs no timer advances. The step that ends it reads the lengths and returns,
	// so animation starts on the following step.
	if (awakeTimer > 0.0f)
	{
		awakeTimer -= d;
		if (awakeTimer > 0.0f)
			return;
		maxDividingTime = scaleDividingX.Length();
		maxCollectingTime = scaleCollectingX.Length();
		// An animation requested during the delay has its flag set, so the hook stays awake for
		// it.
		RestWhileStill();
		return;
	}
	if (isDividingAnimation)
	{
		dividingTimer += d;
		// A timer of 0.32 against a length of 0.3 is set back to 0.3, so the scale that remains is
		// the one at the curve's end.
		if (dividingTimer > maxDividingTime)
		{
			dividingTimer = maxDividingTime;
			isDividingAnimation = false;
		}
		transform().SetLocalScale(Vec3(scaleDividingX.Evaluate(dividingTimer), scaleDividingY.Evaluate(dividingTimer), scaleDividingZ.Evaluate(dividingTimer)));
	}
	// Runs after the divide part and writes the same local scale, so it overrides it.
	if (isCollectingAnimation)
	{
		collectingTimer += d;
		if (collectingTimer > maxCollectingTime)
		{
			collectingTimer = maxCollectingTime;
			isCollectingAnimation = false;
		}
		transform().SetLocalScale(Vec3(scaleCollectingX.Evaluate(collectingTimer), scaleCollectingY.Evaluate(collectingTimer), scaleCollectingZ.Evaluate(collectingTimer)));
	}
	RestWhileStill();
}

void CurvesScript::RestWhileStill()
{
	if (!isDividingAnimation && !isCollectingAnimation)
		RestHooks(kHookFixedUpdate);
}

void CurvesScript::PlayDivide()
{
	isDividingAnimation = true;
	dividingTimer = 0.0f;
	// The hook may be resting by now; without this call the flag would be set but the timer would
	// not move.
	WakeHooks(kHookFixedUpdate);
}

void CurvesScript::PlayCollect()
{
	isCollectingAnimation = true;
	collectingTimer = 0.0f;
	WakeHooks(kHookFixedUpdate);
}

} // namespace lineup
