/*
 * Draws the outcome of the launch the hero would make right now. Start caches the renderers and
 * their resting scales and hides the guide. On each frame that allows aiming, LateUpdate asks the
 * hero for a launch sweep, turns the answer into a direction, length, colour and optional marked
 * person, and places the line and ring from those. Show then switches the two renderers and
 * records whether the guide is visible.
 */
#include "game/hero/AimGuideScript.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/core/World.h"
#include "engine/media/MeshRenderer.h"
#include "game/common/Heading.h"
#include "game/common/Tags.h"
#include "game/crowd/NewHumanScript.h"
#include "game/hero/MainScript.h"

#include <cmath>

namespace lineup {

void AimGuideScript::Reflect(Fields& f)
{
	f("line", line);
	f("ring", ring);
	f("missLength", missLength);
	f("lift", lift);
	f("startGap", startGap);
	f("ringPulse", ringPulse);
	f("ringPulseRate", ringPulseRate);
	f("reachColor", reachColor);
	f("dangerColor", dangerColor);
	f("missColor", missColor);
}

void AimGuideScript::OnLoaded(LoadErrors& errors)
{
	// The negated comparison also rejects NaN, which a plain "missLength <= 0" test would let
	// through.
	if (!(missLength > 0.0f))
		errors.AddField("missLength", "must be above 0");
	if (!(startGap >= 0.0f))
		errors.AddField("startGap", "must be 0 or more");
	if (line == nullptr || line->GetComponent<MeshRenderer>() == nullptr)
		errors.AddField("line", "must name an object with a MeshRenderer");
	if (ring == nullptr || ring->GetComponent<MeshRenderer>() == nullptr)
		errors.AddField("ring", "must name an object with a MeshRenderer");
}

// Walks up from the parent, so the nearest ancestor with a MainScript wins and the guide's own
// object is not examined.
MainScript* AimGuideScript::Hero() const
{
	for (GameObject* o = gameObject().Parent(); o != nullptr; o = o->Parent())
		if (MainScript* hero = o->GetComponent<MainScript>())
			return hero;
	return nullptr;
}

void AimGuideScript::Start()
{
	if (GameObject* o = line.Get())
	{
		mLineRenderer = Ref<MeshRenderer>(o->GetComponent<MeshRenderer>());
		mLineScale = o->transform().LocalScale();
	}
	if (GameObject* o = ring.Get())
	{
		mRingRenderer = Ref<MeshRenderer>(o->GetComponent<MeshRenderer>());
		// The resting size is kept because LateUpdate overwrites the local scale; pulsing from the
		// live value would compound frame after frame.
		mRingScale = o->transform().LocalScale();
	}
	if (const MainScript* hero = Hero(); hero != nullptr && hero->arrowObject != nullptr)
	{
		std::vector<MeshRenderer*> found;
		hero->arrowObject->GetComponentsInChildren<MeshRenderer>(found, true);
		for (MeshRenderer* r : found)
			mArrowRenderers.push_back(Ref<MeshRenderer>(r));
	}
	Show(false, false);
}

void AimGuideScript::Show(bool lineOn, bool ringOn)
{
	if (MeshRenderer* r = mLineRenderer.Get())
		r->Show(lineOn);
	if (MeshRenderer* r = mRingRenderer.Get())
		r->Show(ringOn);
	mShowing = lineOn;
	// Hiding the ring also forgets the marked person; showing it leaves mMarked for the caller to
	// set.
	if (!ringOn)
		mMarked = nullptr;
}

void AimGuideScript::LateUpdate()
{
	const MainScript* hero = Hero();
	// The arrow is the hero's own object and stays as its rules leave it; only its look goes once
	// nothing can be aimed any more.
	const bool over = hero == nullptr || hero->IsDestroyed() || hero->isGameEnded;
	for (const Ref<MeshRenderer>& r : mArrowRenderers)
		if (MeshRenderer* renderer = r.Get())
			renderer->Show(!over);
	if (hero == nullptr || !hero->CanAim())
	{
		Show(false, false);
		return;
	}

	const float heading = hero->BaseAngle();
	const MainScript::LaunchSweep sweep = hero->SweepForLaunch(heading);
	const Vec3 from = hero->transform().Position();
	Vec3 direction = HeadingDirection(heading);
	float length = missLength;
	Color color = missColor;
	GameObject* marked = nullptr;
	if (sweep.object != nullptr && sweep.isPerson)
	{
		// The launch turns the hero to face the person it hit, so the line does too.
		const Vec3 to = sweep.object->transform().Position();
		const Vec3 offset(to.x - from.x, 0.0f, to.z - from.z);
		const float distance = std::sqrt(offset.x * offset.x + offset.z * offset.z);
		// A person almost on top of the hero gives no usable direction and a division by nearly
		// zero, so the aim heading and missLength stay in force.
		if (distance > 1e-4f)
		{
			direction = offset / distance;
			length = distance;
		}
		// A person who is hit but not reachable still draws the line towards them, but it keeps
		// missColor and there is no ring.
		if (sweep.reachable)
		{
			marked = sweep.object;
			const NewHumanScript* person = sweep.object->GetComponent<NewHumanScript>();
			const bool stronger = person != nullptr && hero->WouldDieAbsorbing(*person);
			color = stronger || sweep.object->CompareTag(tags::Enemy()) ? dangerColor : reachColor;
		}
	}

	// Unscaled time keeps the pulse at its own rate while the game's time scale is lowered.
	mClock += world().time().UnscaledDeltaTime();
	// With length 8 and startGap 0.6 the line is 7.4 long and centred 0.6 + 3.7 = 4.3 ahead, so it
	// ends at 8. The floor of 0.05 keeps the scale positive when a person stands inside the gap.
	const float shown = std::max(length - startGap, 0.05f);
	if (GameObject* o = line.Get())
	{
		const Vec3 middle = from + direction * (startGap + shown * 0.5f) + Vec3(0.0f, lift, 0.0f);
		o->transform().SetPositionAndRotation(middle, EulerToQuat(Vec3(0.0f, HeadingOfOffset(direction.x, direction.z, heading), 0.0f)));
		o->transform().SetLocalScale(Vec3(mLineScale.x, mLineScale.y, shown));
	}
	if (MeshRenderer* r = mLineRenderer.Get())
		r->SetColor(color);
	mLineEnd = from + direction * length;

	if (marked != nullptr)
		if (GameObject* o = ring.Get())
		{
			// The factor 6.2831853 turns pulses into radians. With the default ringPulse of 0.12
			// the ring swings between 0.88 and 1.12 of its resting width.
			const float pulse = 1.0f + ringPulse * std::sin(mClock * ringPulseRate * 6.2831853f);
			o->transform().SetPositionAndRotation(marked->transform().Position() + Vec3(0.0f, lift * 0.5f, 0.0f), kIdentityQuat);
			o->transform().SetLocalScale(Vec3(mRingScale.x * pulse, mRingScale.y, mRingScale.z * pulse));
			if (MeshRenderer* r = mRingRenderer.Get())
				r->SetColor(color);
		}
	Show(true, marked != nullptr);
	// Set after Show, so the reference matches the ring state just applied.
	mMarked = ObjectRef(marked);
}

} // namespace lineup
