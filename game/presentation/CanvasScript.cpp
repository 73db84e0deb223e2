/*
 * Drives the UI Animator through named bools, either as pulses that a timer lowers again or as
 * latches that hold until the opposite call. Pulse raises a bool and loads one of three
 * countdowns, and FixedUpdate runs the countdowns and lowers what belongs to each. The Animator is
 * looked up once, in Awake, so calls made before that have no effect.
 */
#include "game/presentation/CanvasScript.h"

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/common/Heading.h"

namespace lineup {

namespace {

// Lowered together, in this order, when the shared timer runs out.
constexpr const char* kSharedPulse[] = {"isStart", "isPassed", "isFail", "isButtonPlay", "isLevelUp", "isUiNoob", "isUiPro", "isUiHacker", "isUiGod", "isUiDiamond", "isHumanAdd"};

} // namespace

void CanvasScript::Reflect(Fields& f)
{
	f.State("uiTimer", uiTimer);
	f.State("uiTimer1", uiTimer1);
	f.State("uiTimer2", uiTimer2);
}

Animator* CanvasScript::Anim() const
{
	return anim.Get();
}

void CanvasScript::Awake()
{
	anim = Ref<Animator>(gameObject().GetComponent<Animator>());
}

void CanvasScript::Start()
{
	Latch("isStart", true);
}

void CanvasScript::FixedUpdate()
{
	const float dt = world().time().DeltaTime();
	Animator* a = anim.Get();
	// The countdown stands left of && so that it advances even without an Animator; swapped, the
	// timer would stand still.
	if (TickCountdown(uiTimer1, dt) && a != nullptr)
		a->SetBool("isPointAdd", false);
	if (TickCountdown(uiTimer2, dt) && a != nullptr)
		a->SetBool("isBuildDestroyed", false);
	// One timer serves the whole group, so a later pulse prolongs the earlier ones: Victory
	// followed 0.10 s later by SetHuman leaves both bools up until about 0.25 s after the Victory
	// call.
	if (TickCountdown(uiTimer, dt) && a != nullptr)
		for (const char* p : kSharedPulse)
			a->SetBool(p, false);
}

void CanvasScript::Pulse(const char* parameter, float& timer, float length)
{
	Animator* a = anim.Get();
	// Leaves before the timer is loaded, so no countdown starts when there is nothing to lower.
	if (a == nullptr)
		return;
	a->SetBool(parameter, true);
	timer = length;
}

void CanvasScript::Latch(const char* parameter, bool value)
{
	if (Animator* a = anim.Get())
		a->SetBool(parameter, value);
}

// A pulse raises its own bool without lowering the others, so two of them can be up at the same
// time.
void CanvasScript::SetStart() { Pulse("isStart", uiTimer, uiTime); }
void CanvasScript::Victory() { Pulse("isPassed", uiTimer, uiTime); }
void CanvasScript::Defeat() { Pulse("isFail", uiTimer, uiTime); }
void CanvasScript::GoPlay() { Pulse("isButtonPlay", uiTimer, uiTime); }
void CanvasScript::SetLevel() { Pulse("isLevelUp", uiTimer, uiTime); }
void CanvasScript::SetNoob() { Pulse("isUiNoob", uiTimer, uiTime); }
void CanvasScript::SetPro() { Pulse("isUiPro", uiTimer, uiTime); }
void CanvasScript::SetHacker() { Pulse("isUiHacker", uiTimer, uiTime); }
void CanvasScript::SetGod() { Pulse("isUiGod", uiTimer, uiTime); }
void CanvasScript::SetDiamond() { Pulse("isUiDiamond", uiTimer, uiTime); }
void CanvasScript::SetHuman() { Pulse("isHumanAdd", uiTimer, uiTime); }
void CanvasScript::SetPoint() { Pulse("isPointAdd", uiTimer1, uiTime1); }
void CanvasScript::IBD() { Pulse("isBuildDestroyed", uiTimer2, uiTime2); }
void CanvasScript::ShowSuperTimer() { Latch("isSuperCubesTimer", true); }
void CanvasScript::HideSuperTimer() { Latch("isSuperCubesTimer", false); }
void CanvasScript::SetTutorial() { Latch("isTutorial", true); }
void CanvasScript::SetNoTutorial() { Latch("isTutorial", false); }
void CanvasScript::SetTutorialClick() { Latch("isTutorialClick", true); }
void CanvasScript::SetNoTutorialClick() { Latch("isTutorialClick", false); }

} // namespace lineup
