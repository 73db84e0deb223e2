/*
 * Drives a zombie from the physics step: it finds the hero, checks that the run is on, sets a
 * chase velocity, and derives the running look from the distance really covered. Contacts and the
 * hero can end this through SetDead, SetStop and SetWin. The isActive flag joins these paths: once
 * it is cleared, the step no longer steers the body or checks its fall.
 */
#include "game/crowd/EnemyScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/Heading.h"
#include "game/common/TagLookup.h"
#include "game/common/Tags.h"
#include "game/hero/MainScript.h"

#include <cmath>
#include <vector>

namespace lineup {

namespace {

/// Horizontal motion per step below which the zombie counts as standing.
constexpr float kRunThreshold = 0.001f;

} // namespace

void EnemyScript::Reflect(Fields& f)
{
	f("fallingSpeed", fallingSpeed);
	f("colliderObject", colliderObject);
	f("activeDistance", activeDistance);
	f("enemySpeed", enemySpeed);
	f.State("pObject", pObject);
	f("runParticle", runParticle);
	f("animatorObject", animatorObject);
	f.State("prevPos", prevPos);
	f("isActive", isActive);
	f.State("startTimer", startTimer);
	f("deathTime", deathTime);
	f.State("isRunning", isRunning);
	f.State("isWrited", isWrited);
}

void EnemyScript::Awake()
{
	if (animatorObject == nullptr)
		animatorObject = ObjectRef(gameObject());
	anim = Ref<Animator>(animatorObject->GetComponent<Animator>());
	// Matches the initial isRunning of false; SetRun(false) would return early and never write
	// this value.
	SetAnimFloat("PosY", 0.0f);
	rb = Ref<Rigidbody>(gameObject().GetComponent<Rigidbody>());
	// Without this the first step would measure from the origin and take the zombie for running.
	prevPos = transform().Position();
}

void EnemyScript::FixedUpdate()
{
	const float dt = world().time().DeltaTime();

	if (startTimer > 0.0f)
		startTimer -= dt;
	// The search waits for the timer: with steps of 0.02 s, 0.05 falls to 0.03, 0.01 and then
	// -0.01, so it begins on the third step. After that it repeats whenever the reference is
	// empty, which picks up a hero created later.
	if (startTimer <= 0.0f)
		FindAgainWhileEmpty(pObject, scene(), tags::Ball());

	if (!isActive || pObject == nullptr)
		return;
	MainScript* hero = pObject->GetComponent<MainScript>();
	if (hero == nullptr || !hero->isStarted || hero->isGameEnded)
		return;

	Transform& t = transform();
	const Vec3 self = t.Position();
	const Vec3 target = pObject->transform().Position();
	const float dx = target.x - self.x;
	const float dz = target.z - self.z;
	const float d = std::sqrt(dx * dx + dz * dz);
	Rigidbody* body = rb.Get();

	if (d <= activeDistance)
	{
		if (!isWrited)
		{
			isWrited = true;
			hero->WriteMe(ObjectRef(gameObject()));
		}
		// At distance 0 there is no direction: no horizontal velocity, and the heading is kept.
		const float vx = d > 0.0f ? dx * enemySpeed / d : 0.0f;
		// Dividing by d keeps the speed the same in every direction. With dx 3, dz 4 and
		// enemySpeed 1.5, d is 5 and the velocity is (0.9, 1.2), which has length 1.5.
		const float vz = d > 0.0f ? dz * enemySpeed / d : 0.0f;
		if (body != nullptr)
			body->SetVelocity(Vec3(vx, body->Velocity().y, vz));
		if (d > 0.0f)
			t.SetLocalEulerAngles(Vec3(0.0f, HeadingOfOffset(vx, vz, 0.0f), 0.0f));
	}
	else if (body != nullptr)
	{
		body->SetVelocity(Vec3(0.0f, body->Velocity().y, 0.0f));
	}

	const Vec3 now = t.Position();
	// This compares positions between steps, not the velocity just set, so a zombie held back by a
	// wall counts as standing although it is still chasing.
	SetRun(HorizontalDistance(now, prevPos) >= kRunThreshold);
	prevPos = now;

	if (body != nullptr)
	{
		const float vy = body->Velocity().y;
		// Only downward motion counts, and the limit may be given with either sign: with 3 or -3,
		// a vy of -3.5 removes the zombie while +4 does not.
		if (vy < 0.0f && std::fabs(vy) > std::fabs(fallingSpeed))
			scene().Destroy(gameObject());
	}
}

void EnemyScript::OnTriggerEnter(Collider& other)
{
	ApplyContactRules(other.gameObject());
}

void EnemyScript::OnTriggerStay(Collider& other)
{
	ApplyContactRules(other.gameObject());
}

void EnemyScript::ApplyContactRules(GameObject& other)
{
	// SetDead clears isActive, so a lasting contact with the hazard does not start the death again
	// each step.
	if (other.CompareTag(tags::BadObject()) && isActive)
		SetDead();
}

void EnemyScript::SetStop()
{
	MakeKinematic();
	SetAnimFloat("PosY", 0.0f);
}

void EnemyScript::SetWin()
{
	SetAnimBool("isWin", true);
	MakeKinematic();
}

void EnemyScript::SetDead()
{
	// A body still under gravity could sink through the ground once its colliders are off, so it
	// is made kinematic.
	MakeKinematic();
	isActive = false;
	SetAnimBool("isDead", true);
	if (colliderObject != nullptr)
	{
		std::vector<Collider*> colliders;
		colliderObject->GetComponents<Collider>(colliders);
		for (Collider* c : colliders)
			c->SetEnabled(false);
	}
	scene().Destroy(gameObject(), deathTime);
}

void EnemyScript::SetRun(bool isOn)
{
	// FixedUpdate calls this on each step it gets through, so without the early return the
	// particles would be told to play or stop every time.
	if (isRunning == isOn)
		return;
	isRunning = isOn;
	if (runParticle != nullptr)
		if (ParticleSystem* ps = runParticle->GetComponent<ParticleSystem>())
		{
			if (isOn)
				ps->Play();
			else
				ps->Stop();
		}
	SetAnimFloat("PosY", isOn ? 1.0f : 0.0f);
}

void EnemyScript::MakeKinematic()
{
	if (Rigidbody* body = rb.Get())
		body->SetKinematic(true);
}

void EnemyScript::SetAnimFloat(const char* name, float value)
{
	if (Animator* a = anim.Get())
		a->SetFloat(name, value);
}

void EnemyScript::SetAnimBool(const char* name, bool value)
{
	if (Animator* a = anim.Get())
		a->SetBool(name, value);
}

} // namespace lineup
