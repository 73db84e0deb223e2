/*
 * Pops a cube's visual part in: after a delay the part is shrunk to nothing, then scaled along
 * three curves. FixedUpdate goes through two phases, first counting awakeTimer down, then running
 * creatingTimer while isCreatingAnimation is set; after both it changes nothing.
 */
#include "game/building/GeneratedCubeScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/core/World.h"

namespace lineup {

void GeneratedCubeScript::Reflect(Fields& f)
{
	f("scalingObject", scalingObject);
	f("scaleCreatingX", scaleCreatingX);
	f("scaleCreatingY", scaleCreatingY);
	f("scaleCreatingZ", scaleCreatingZ);
	f("posCreatingX", posCreatingX);
	f("posCreatingY", posCreatingY);
	f("posCreatingZ", posCreatingZ);
	f.State("creatingTimer", creatingTimer);
	f.State("isCreatingAnimation", isCreatingAnimation);
	f.State("maxCreatingTime", maxCreatingTime);
	f.State("baseCreatingPosition", baseCreatingPosition);
	f.State("awakeTimer", awakeTimer);
}

void GeneratedCubeScript::OnLoaded(LoadErrors& errors)
{
	if (scalingObject == nullptr)
		errors.AddField("scalingObject", "must name the visual part that pops in");
	if (scaleCreatingX.Empty())
		errors.AddField("scaleCreatingX", "needs at least one key (its last key's time is the pop-in's length)");
}

void GeneratedCubeScript::Awake()
{
	awakeTimer = kAwakeDelay;
}

void GeneratedCubeScript::FixedUpdate()
{
	const float d = world().time().DeltaTime();
	if (awakeTimer > 0.0f)
	{
		awakeTimer -= d;
		if (awakeTimer <= 0.0f)
		{
			// The X curve alone sets the length, so keys of the Y and Z curves beyond it are not
			// reached.
			maxCreatingTime = scaleCreatingX.Length();
			isCreatingAnimation = true;
			creatingTimer = 0.0f;
			if (GameObject* part = scalingObject.Get())
			{
				part->transform().SetLocalScale(Vec3(0.0f));
				baseCreatingPosition = part->transform().Position();
			}
		}
		// Scaling starts with the next step, so the part stays at scale zero until then.
		return;
	}
	if (!isCreatingAnimation)
		return;
	creatingTimer += d;
	if (creatingTimer > maxCreatingTime)
	{
		// Clamping before the last evaluation leaves the part at the curves' values for the end
		// time: with a length of 0.5, a timer going from 0.49 to 0.51 is read at 0.5.
		creatingTimer = maxCreatingTime;
		isCreatingAnimation = false;
	}
	if (GameObject* part = scalingObject.Get())
		part->transform().SetLocalScale(Vec3(scaleCreatingX.Evaluate(creatingTimer), scaleCreatingY.Evaluate(creatingTimer), scaleCreatingZ.Evaluate(creatingTimer)));
}

} // namespace lineup
