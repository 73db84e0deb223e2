/*
 * Steers a block while it is alive and takes it through destruction, with an optional return.
 * SetDestroy clears isAlive and either calls MakeDestroy or leaves a timer for FixedUpdate;
 * MakeDestroy goes to DoDestroy directly or through the animation. DoDestroy removes the block or
 * hides it and starts the countdown to Regenerate. The three timers all advance in FixedUpdate, so
 * the order of its parts decides what happens within one step.
 */
#include "game/blocks/ObjectScript.h"

#include "engine/anim/Animator.h"
#include "engine/content/LoadErrors.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/Heading.h"
#include "game/common/TagLookup.h"
#include "game/common/Tags.h"

#include <cmath>

namespace lineup {

void ObjectScript::Reflect(Fields& f)
{
	f("cubeColors", cubeColors);
	f.State("playerObject", playerObject);
	f("isFollowingPlayer", isFollowingPlayer);
	f("followingSpeed", followingSpeed);
	f("animatorObject", animatorObject);
	f("deathRuby", deathRuby);
	f("deathRubyChance", deathRubyChance);
	f("destroyParticle", destroyParticle);
	f("isEnemy", isEnemy);
	f("isRegenerating", isRegenerating);
	f("speed", speed);
	f("regenerationTime", regenerationTime);
	f.State("regenerationTimer", regenerationTimer);
	f.State("isAlive", isAlive);
	f("colliderObject", colliderObject);
	f("rendererObject", rendererObject);
	f.State("uniqueID", uniqueID);
	f("destroyImmediate", destroyImmediate);
	f("scalingObject", scalingObject);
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
	f.State("awakeTimer", awakeTimer);
	f.State("destroyTimer", destroyTimer);
	f.State("goodAngle", goodAngle);
}

void ObjectScript::OnLoaded(LoadErrors& errors)
{
	if (cubeColors.empty())
		errors.AddField("cubeColors", "needs at least one colour (one is drawn for each block)");
	// Uses the same fallback to the block itself as Awake.
	const GameObject* shown = rendererObject == nullptr ? &gameObject() : rendererObject.Get();
	if (shown->GetComponent<MeshRenderer>() == nullptr)
		errors.AddField("rendererObject", "\"" + shown->Name() + "\" carries no MeshRenderer to show and tint the block");
}

void ObjectScript::Awake()
{
	// Empty references are pointed at the block itself before they are used, which is why
	// animatorObject and rendererObject can be dereferenced below without a check.
	if (animatorObject == nullptr)
		animatorObject = ObjectRef(gameObject());
	anim = Ref<Animator>(animatorObject->GetComponent<Animator>());
	if (colliderObject == nullptr)
		colliderObject = ObjectRef(gameObject());
	if (rendererObject == nullptr)
		rendererObject = ObjectRef(gameObject());
	rb = Ref<Rigidbody>(gameObject().GetComponent<Rigidbody>());
	awakeTimer = kAwakeDelay;
	if (isEnemy)
		if (Animator* a = anim.Get())
			a->SetFloat("PosY", 1.0f);
	// A hero that is not found here is searched for again by Steer.
	if (isFollowingPlayer)
		playerObject = ObjectRef(FindLiveWithTag(scene(), tags::Ball()));
	const int index = world().random().Range(0, static_cast<int>(cubeColors.size()));
	if (!cubeColors.empty())
		if (MeshRenderer* r = rendererObject->GetComponent<MeshRenderer>())
			r->SetColor(cubeColors[static_cast<size_t>(index)]);
}

void ObjectScript::FixedUpdate()
{
	const float d = world().time().DeltaTime();
	// The isAlive test limits this to blocks not yet scheduled for destruction. A regenerating
	// block that falls out is removed too, since DoDestroy is not involved.
	if (transform().Position().y < kFallOutHeight && isAlive)
	{
		isAlive = false;
		scene().Destroy(gameObject());
		return;
	}
	// When the delay ends, MakeDestroy runs before the parts below, so a destroy animation it
	// starts already advances in this same step.
	if (destroyTimer > 0.0f)
	{
		destroyTimer -= d;
		if (destroyTimer <= 0.0f)
		{
			destroyTimer = 0.0f;
			MakeDestroy();
		}
	}
	if (isAlive)
	{
		if (TickCountdown(awakeTimer, d))
			maxDestroyingTime = scaleDestroyingX.Length();
		// Steering ends as soon as isAlive is false, even while a scheduled destruction is still
		// waiting.
		Steer();
	}
	else if (TickCountdown(regenerationTimer, d))
		Regenerate();
	if (isDestroyingAnimation)
	{
		destroyingTimer += d;
		// With a length of 0.4, a timer of 0.41 is set back to 0.4 and the final pose is applied
		// before DoDestroy. The flag is cleared first so that a regenerating block, which lives
		// on, does not finish the same animation again.
		if (destroyingTimer > maxDestroyingTime)
		{
			destroyingTimer = maxDestroyingTime;
			isDestroyingAnimation = false;
			ApplyDestroyPose(destroyingTimer);
			DoDestroy();
		}
		else
			ApplyDestroyPose(destroyingTimer);
	}
}

void ObjectScript::Steer()
{
	Rigidbody* body = rb.Get();
	if (body == nullptr)
		return;
	if (!isFollowingPlayer)
	{
		// Written on each step, so a change of velocity from a collision does not last. A
		// near-zero speed leaves the body to physics.
		if (glm::length(speed) > 0.01f)
			body->SetVelocity(speed);
		return;
	}
	const GameObject* player = FindAgainWhileEmpty(playerObject, scene(), tags::Ball());
	if (player == nullptr)
		return;
	const Vec3 self = transform().Position();
	const Vec3 hero = player->transform().Position();
	const float dx = hero.x - self.x;
	const float dz = hero.z - self.z;
	const float r = std::sqrt(dx * dx + dz * dz);
	// Dividing by a distance of 0 below would produce NaN velocities.
	if (r == 0.0f)
	{
		// No direction to chase: stand still and keep facing where the block last looked.
		body->SetVelocity(Vec3(0.0f));
		return;
	}
	// Scaling by 1 / r keeps the chase speed the same at any distance: dx 3, dz 4 and speed 10
	// give r 5 and a velocity of (6, 0, 8). The vertical part is set to 0 on each step, so falling
	// speed does not build up while chasing.
	body->SetVelocity(Vec3(dx * followingSpeed / r, 0.0f, dz * followingSpeed / r));
	goodAngle = HeadingOfOffset(dx, dz, goodAngle);
	if (GameObject* shown = rendererObject.Get())
		shown->transform().SetLocalEulerAngles(Vec3(0.0f, goodAngle, 0.0f));
}

void ObjectScript::SetDestroy(float time)
{
	// Cleared even when a delay follows, so anything reading isAlive sees the block as gone from
	// now on.
	isAlive = false;
	if (time < kImmediateDelay)
		MakeDestroy();
	else
		destroyTimer = time;
}

void ObjectScript::MakeDestroy()
{
	// With a chance of 20, a draw of 19.9 creates the ruby and a draw of 20 does not. The draw is
	// made even when deathRuby is empty.
	const float r = world().random().Range(0.0f, 100.0f);
	if (r < deathRubyChance && deathRuby)
		scene().Instantiate(*deathRuby.tmpl, transform().Position(), kIdentityQuat);
	if (destroyImmediate)
	{
		DoDestroy();
		return;
	}
	isDestroyingAnimation = true;
	destroyingTimer = 0.0f;
	// This is the block's own position, not that of scalingObject, so a zero offset places
	// scalingObject on the block's origin.
	baseDestroyingPosition = transform().Position();
	// Switched off at the start, so nothing collides with the block while it breaks.
	SetCollidersEnabled(false);
	if (GameObject* p = destroyParticle.Get())
		if (ParticleSystem* ps = p->GetComponent<ParticleSystem>())
			ps->Play();
}

void ObjectScript::DoDestroy()
{
	if (!isRegenerating)
	{
		scene().Destroy(gameObject());
		return;
	}
	// FixedUpdate counts this down only while isAlive is false. MakeDestroy does not clear that
	// flag, so a regenerating block should be destroyed through SetDestroy.
	regenerationTimer = regenerationTime;
	SetRendererShown(false);
	// Needed for destroyImmediate, which skips the part of MakeDestroy that switches the colliders
	// off.
	SetCollidersEnabled(false);
}

void ObjectScript::Regenerate()
{
	// Lets FixedUpdate steer the block again and stops the branch that led here.
	isAlive = true;
	SetRendererShown(true);
	SetCollidersEnabled(true);
}

void ObjectScript::SetCollidersEnabled(bool on)
{
	GameObject* o = colliderObject.Get();
	if (o == nullptr)
		return;
	// Collects all colliders on the object, since switching just one would leave the others solid.
	std::vector<Collider*> colliders;
	o->GetComponents<Collider>(colliders);
	for (Collider* c : colliders)
		c->SetEnabled(on);
}

void ObjectScript::SetRendererShown(bool on)
{
	if (GameObject* o = rendererObject.Get())
		if (MeshRenderer* r = o->GetComponent<MeshRenderer>())
			r->Show(on);
}

void ObjectScript::ApplyDestroyPose(float t)
{
	// Without a scalingObject the animation still takes its full time; only the pose is skipped.
	GameObject* o = scalingObject.Get();
	if (o == nullptr)
		return;
	o->transform().SetLocalScale(Vec3(scaleDestroyingX.Evaluate(t), scaleDestroyingY.Evaluate(t), scaleDestroyingZ.Evaluate(t)));
	o->transform().SetPosition(baseDestroyingPosition + Vec3(posDestroyingX.Evaluate(t), posDestroyingY.Evaluate(t), posDestroyingZ.Evaluate(t)));
}

} // namespace lineup
