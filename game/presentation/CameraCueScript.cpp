/*
 * Watches the UI Animator and turns changes of its state into camera shots. LateUpdate compares
 * the current state name with lastState and hands both names to Cue, which finds the rig and picks
 * the shot from the pair. A state entered and left between two LateUpdate calls goes unnoticed.
 */
#include "game/presentation/CameraCueScript.h"

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/common/TagLookup.h"
#include "game/presentation/CameraAnimScript.h"

namespace lineup {

void CameraCueScript::Reflect(Fields& f)
{
	f("startState", startState);
	f("playState", playState);
	f("passedState", passedState);
	f("failedState", failedState);
	f.State("lastState", lastState);
}

void CameraCueScript::Awake()
{
	anim = Ref<Animator>(gameObject().GetComponent<Animator>());
}

CameraAnimScript* CameraCueScript::Rig()
{
	const GameObject* rig = FindAgainWhileEmpty(cameraRig, scene(), Tag(world().project().cameraRigTag));
	return rig == nullptr ? nullptr : rig->GetComponent<CameraAnimScript>();
}

void CameraCueScript::LateUpdate()
{
	const Animator* a = anim.Get();
	if (a == nullptr)
		return;
	const std::string& state = a->CurrentState();
	if (state == lastState)
		return;
	// Cue needs the old name, so lastState is overwritten afterwards, and also when no rig was
	// found: that change is not cued again later.
	Cue(lastState, state);
	lastState = state;
}

void CameraCueScript::Cue(const std::string& from, const std::string& to)
{
	CameraAnimScript* rig = Rig();
	if (rig == nullptr)
		return;
	if (to == startState)
		rig->SetMenu();
	else if (to == passedState)
		rig->SetFinish();
	else if (to == playState && from == startState)
		rig->SetPlay();
	else if (to == playState && (from == passedState || from == failedState))
		rig->SetRestart();
}

} // namespace lineup
