/*
 * Turns each shot request into a short pulse on the rig's Animator. A setter raises one bool and
 * restarts the shared uiTimer, and FixedUpdate lowers all four bools when that countdown ends. A
 * second shot requested before the end therefore keeps the first one's bool up longer as well. The
 * isBadCamera flag lets SetPlay through once per SetMenu.
 */
#include "game/presentation/CameraAnimScript.h"

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/common/Heading.h"

namespace lineup {

void CameraAnimScript::Reflect(Fields& f)
{
	f.State("uiTimer", uiTimer);
	f.State("isBadCamera", isBadCamera);
}

void CameraAnimScript::OnLoaded(LoadErrors& errors)
{
	if (gameObject().GetComponent<Animator>() == nullptr)
		errors.Add(errors.component, "needs an Animator on its own object (the rig's shot parameters)");
}

Animator* CameraAnimScript::Anim() const
{
	return anim.Get();
}

void CameraAnimScript::Awake()
{
	anim = Ref<Animator>(gameObject().GetComponent<Animator>());
}

void CameraAnimScript::FixedUpdate()
{
	if (!TickCountdown(uiTimer, world().time().DeltaTime()))
		return;
	if (Animator* a = anim.Get())
		for (const char* p : {"isCameraRestart", "isCameraMenu", "isCameraPlay", "isCameraFinish"})
			a->SetBool(p, false);
}

void CameraAnimScript::SetMenu()
{
	if (Animator* a = anim.Get())
		a->SetBool("isCameraMenu", true);
	isBadCamera = true;
	uiTimer = uiTime;
}

void CameraAnimScript::SetPlay()
{
	if (!isBadCamera)
		return;
	// Cleared before the Animator is checked, so the owed shot is spent even on a rig that has
	// none.
	isBadCamera = false;
	if (Animator* a = anim.Get())
		a->SetBool("isCameraPlay", true);
	uiTimer = uiTime;
}

void CameraAnimScript::SetFinish()
{
	uiTimer = uiTime;
	if (Animator* a = anim.Get())
		a->SetBool("isCameraFinish", true);
}

void CameraAnimScript::SetRestart()
{
	if (Animator* a = anim.Get())
		a->SetBool("isCameraRestart", true);
	uiTimer = uiTime;
}

} // namespace lineup
