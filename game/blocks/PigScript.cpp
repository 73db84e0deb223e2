/*
 * Moves the creature, takes its hits and plays out its death. Each physics step sets the body's
 * horizontal velocity, from the flight while its timer runs and otherwise from the wandering
 * course, and then advances the death animation. LoseHP feeds that step by loading the flight
 * timer and direction, and starts the death through SetDestroy when the hit points run out. The
 * step then poses the scaled object until the end time and calls DoDestroy.
 */
#include "game/blocks/PigScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/core/Scene.h"
#include "engine/core/Trig.h"
#include "engine/core/World.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/Heading.h"

#include <cmath>
#include <vector>

namespace lineup {

void PigScript::Reflect(Fields& f)
{
	f("rendererObject", rendererObject);
	f("scalingObject", scalingObject);
	f("colliderObject", colliderObject);
	f("scaleDestroyingX", scaleDestroyingX);
	f("scaleDestroyingY", scaleDestroyingY);
	f("scaleDestroyingZ", scaleDestroyingZ);
	f("posDestroyingX", posDestroyingX);
	f("posDestroyingY", posDestroyingY);
	f("posDestroyingZ", posDestroyingZ);
	f.State("destroyingTimer", destroyingTimer);
	f.State("isDestroyingAnimation", isDestroyingAnimation);
	f.State("maxDestroyingTime", maxDestroyingTime);
	f.State("baseDestroyingPosition", baseDestroyingPosition);
	f("destroyParticle", destroyParticle);
	f.State("awakeTimer", awakeTimer);
	f("maxHP", maxHP);
	f("hp", hp);
	f("pigSpeed", pigSpeed);
	f("minActionTime", minActionTime);
	f("maxActionTime", maxActionTime);
	f.State("actionTimer", actionTimer);
	f.State("actionAngle", actionAngle);
	f("jumpSpeed", jumpSpeed);
	f("isAlive", isAlive);
	f("runAwayTime", runAwayTime);
	f("runAwaySpeed", runAwaySpeed);
	f.State("runAwayTimer", runAwayTimer);
	f.State("runAwayDestination", runAwayDestination);
}

void PigScript::OnLoaded(LoadErrors& errors)
{
	if (gameObject().GetComponent<Rigidbody>() == nullptr)
		errors.Add(errors.component, "a creature needs a Rigidbody on its own object");
	if (colliderObject == nullptr)
		errors.AddField("colliderObject", "must name the object whose colliders go off at death");
	if (maxActionTime < minActionTime)
		errors.AddField("maxActionTime", "must not be below minActionTime");
}

void PigScript::Awake()
{
	// Overwrites whatever `hp` was loaded, so only `maxHP` decides the starting health.
	hp = maxHP;
	rb = Ref<Rigidbody>(gameObject().GetComponent<Rigidbody>());
	actionAngle = world().random().Range(0.0f, 360.0f);
	actionTimer = world().random().Range(minActionTime, maxActionTime);
	awakeTimer = kAwakeDelay;
	if (rendererObject == nullptr)
		rendererObject = ObjectRef(gameObject());
}

void PigScript::FixedUpdate()
{
	const float d = world().time().DeltaTime();
	if (TickCountdown(awakeTimer, d))
		maxDestroyingTime = scaleDestroyingX.Length();

	Rigidbody* body = rb.Get();
	if (runAwayTimer > 0.0f)
	{
		// The course timer stands still during flight, so the old course resumes with its
		// remaining time. The step that ends the flight still moves at flight speed; wandering
		// begins with the next one.
		runAwayTimer -= d;
		if (runAwayTimer <= 0.0f)
			runAwayTimer = 0.0f;
		if (body != nullptr)
			body->SetVelocity(Vec3(runAwaySpeed * runAwayDestination.x, body->Velocity().y, runAwaySpeed * runAwayDestination.z));
	}
	else
	{
		if (TickCountdown(actionTimer, d))
			SetNewDirection();
		if (body != nullptr)
		{
			// Sine goes to x and cosine to z because heading 0 is +z: at 90 degrees the velocity
			// is `pigSpeed` along x and about 0 along z.
			const float r = actionAngle * kGameDegToRad;
			body->SetVelocity(Vec3(pigSpeed * Sin(r), body->Velocity().y, pigSpeed * Cos(r)));
		}
		Face(actionAngle);
	}

	if (isDestroyingAnimation)
	{
		destroyingTimer += d;
		if (destroyingTimer > maxDestroyingTime)
		{
			// Clamped so that the last pose is taken exactly at the end of the curves: with a
			// length of 0.5, a timer going from 0.49 to 0.51 is posed at 0.5.
			destroyingTimer = maxDestroyingTime;
			isDestroyingAnimation = false;
			ApplyDestroyPose(destroyingTimer);
			DoDestroy();
		}
		else
			ApplyDestroyPose(destroyingTimer);
	}
}

void PigScript::LoseHP(int aP, const Vec3& pos)
{
	hp -= aP;
	runAwayTimer = runAwayTime;
	const Vec3 own = transform().Position();
	const float dx = own.x - pos.x;
	const float dz = own.z - pos.z;
	const float r = std::sqrt(dx * dx + dz * dz);
	// Guards the division by `r`. A creature at x 3, z 4 hit from x 0, z 0 has r = 5 and flees
	// along (0.6, 0, 0.8).
	if (r > 0.0f)
	{
		runAwayDestination = Vec3(dx / r, 0.0f, dz / r);
		Face(HeadingOfOffset(dx, dz, 0.0f));
	}
	else
	{
		// No direction away from the hit: flee the way the creature already faces.
		const GameObject* shown = rendererObject.Get();
		const float facing = shown == nullptr ? actionAngle : shown->transform().LocalEulerAngles().y;
		runAwayDestination = HeadingDirection(facing);
	}
	// SetDestroy clears `isAlive`, so later hits still lower `hp` and renew the flight but cannot
	// restart the animation.
	if (hp <= 0 && isAlive)
		SetDestroy();
}

void PigScript::DoJump()
{
	if (Rigidbody* body = rb.Get())
	{
		// The upward speed replaces the old one instead of adding to it, so repeated hops do not
		// build up speed.
		const Vec3 v = body->Velocity();
		body->SetVelocity(Vec3(v.x, jumpSpeed, v.z));
	}
}

void PigScript::SetNewDirection()
{
	actionAngle = world().random().Range(0.0f, 360.0f);
	actionTimer = world().random().Range(minActionTime, maxActionTime);
}

void PigScript::SetDestroy()
{
	isAlive = false;
	isDestroyingAnimation = true;
	destroyingTimer = 0.0f;
	// Fixed here because the creature keeps moving while it dies; the position curves are offsets
	// from this point.
	baseDestroyingPosition = transform().Position();
	if (GameObject* o = colliderObject.Get())
	{
		std::vector<Collider*> colliders;
		o->GetComponents<Collider>(colliders);
		for (Collider* c : colliders)
			c->SetEnabled(false);
	}
	if (GameObject* p = destroyParticle.Get())
		if (ParticleSystem* ps = p->GetComponent<ParticleSystem>())
			ps->Play();
}

void PigScript::DoDestroy()
{
	scene().Destroy(gameObject());
}

void PigScript::ApplyDestroyPose(float t)
{
	GameObject* o = scalingObject.Get();
	if (o == nullptr)
		return;
	o->transform().SetLocalScale(Vec3(scaleDestroyingX.Evaluate(t), scaleDestroyingY.Evaluate(t), scaleDestroyingZ.Evaluate(t)));
	// Built from the stored start, not from the current position, so offsets do not add up from
	// step to step.
	o->transform().SetPosition(baseDestroyingPosition + Vec3(posDestroyingX.Evaluate(t), posDestroyingY.Evaluate(t), posDestroyingZ.Evaluate(t)));
}

void PigScript::Face(float heading)
{
	if (GameObject* shown = rendererObject.Get())
		shown->transform().SetLocalEulerAngles(Vec3(0.0f, heading, 0.0f));
}

} // namespace lineup
