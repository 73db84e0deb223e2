/*
 * Runs one person of a level through its physics steps and trigger contacts. FixedUpdate serves
 * two start-up countdowns, refreshes the boss bar, turns, moves, and then compares positions to
 * pick the run animation. Contacts feed the next step: ground sets isGrounded, which RunStraight
 * uses up, while a boss or a hazard sets isDestroyed, which blocks further fights and deaths by
 * contact. SetWall switches the straight run on and SetDead switches it off. Awake has to come
 * first, since it finds the animator and body and records savedHP and prevPos.
 */
#include "game/crowd/NewHumanScript.h"

#include "engine/anim/Animator.h"
#include "engine/content/LoadErrors.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/media/MaterialLibrary.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Slider.h"
#include "engine/media/Text.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/Heading.h"
#include "game/common/TagLookup.h"
#include "game/common/Tags.h"
#include "game/hero/MainScript.h"

#include <cmath>
#include <string>

namespace lineup {

namespace {

constexpr float kRayLength = 999.0f;
/// Changes of the measured ground distance up to this are not followed (keeps people steady on
/// bumpy ground).
constexpr float kGroundTolerance = 0.05f;
/// Horizontal motion per step below which a step counts as standing.
constexpr float kRunThreshold = 0.01f;
/// Consecutive steps of one kind that switch the run animation.
constexpr int kTicksToSwitch = 2;

} // namespace

// The anim, rb and mCollectedMaterial members are not listed, because Awake, OnLoaded and OnCloned
// fill them.
void NewHumanScript::Reflect(Fields& f)
{
	f("humanObjectIsExists", humanObjectIsExists);
	f("humanObject", humanObject);
	f.State("runTicks", runTicks);
	f.State("stopTicks", stopTicks);
	f("groundMask", groundMask);
	f("isLoseRunning", isLoseRunning);
	f("enemyHPBar", enemyHPBar);
	f.State("isGrounded", isGrounded);
	f("canvasNumber", canvasNumber);
	f("power", power);
	f("fightParticle", fightParticle);
	f("deathTime", deathTime);
	f("crowdObject", crowdObject);
	f("isNavMeshing", isNavMeshing);
	f("enemyHP", enemyHP);
	f("materialObject", materialObject);
	f("collectedMaterial", collectedMaterial);
	f("runParticle", runParticle);
	f("animatorObject", animatorObject);
	f("isActive", isActive);
	f.State("prevPos", prevPos);
	f.State("isRunning", isRunning);
	f.State("isDestroyed", isDestroyed);
	f.State("pObject", pObject);
	f.State("isGoingForward", isGoingForward);
	f.State("savedSpeed", savedSpeed);
	f.State("speedY", speedY);
	f.State("destinationAngle", destinationAngle);
	f.State("savedHP", savedHP);
	f.State("raycastTimer", raycastTimer);
	f.State("rayGroundDistance", rayGroundDistance);
	f.State("startTimer", startTimer);
}

void NewHumanScript::OnLoaded(LoadErrors& errors)
{
	mCollectedMaterial = MaterialLibrary::Lookup(errors, "collectedMaterial", collectedMaterial);
}

void NewHumanScript::OnCloned(const Component& source)
{
	// The clone shares the material pointer already resolved by the source, so no second lookup by
	// name is done here.
	mCollectedMaterial = static_cast<const NewHumanScript&>(source).mCollectedMaterial;
}

void NewHumanScript::Awake()
{
	// Taken before a fight can lower enemyHP; FixedUpdate divides by it, so 7 points left of 10
	// show as 0.7.
	savedHP = enemyHP;

	// Keeps people placed on the same spot from standing exactly inside each other.
	Transform& t = transform();
	Vec3 p = t.Position();
	p.x += world().random().Range(0.0f, 0.01f);
	p.z += world().random().Range(0.0f, 0.01f);
	t.SetPosition(p);

	if (animatorObject == nullptr)
		animatorObject = ObjectRef(gameObject());
	anim = Ref<Animator>(animatorObject->GetComponent<Animator>());
	SetAnimFloat("PosY", 0.0f);

	rb = Ref<Rigidbody>(gameObject().GetComponent<Rigidbody>());
	// Recorded after the random shift, which can reach about 0.014 units diagonally. That is above
	// kRunThreshold, so the older position could make the first step count as running.
	prevPos = t.Position();
	humanObjectIsExists = humanObject != nullptr;
}

void NewHumanScript::FixedUpdate()
{
	const float dt = world().time().DeltaTime();

	if (TickCountdown(startTimer, dt))
	{
		pObject = ObjectRef(FindLiveWithTag(scene(), tags::Ball()));
		if (pObject != nullptr)
		{
			const MainScript* hero = pObject->GetComponent<MainScript>();
			if (hero != nullptr && hero->isNumbersMode && canvasNumber != nullptr)
				if (Text* label = canvasNumber->GetComponent<Text>())
					label->SetText(std::to_string(power));
		}
	}

	// Stores the reference distance that RunStraight later holds the person to. A miss leaves the
	// previous value.
	if (TickCountdown(raycastTimer, dt))
		if (std::optional<float> h = CastDown(transform().Position()))
			rayGroundDistance = *h;

	if (gameObject().CompareTag(tags::Enemy()) && enemyHPBar != nullptr)
		if (Slider* bar = enemyHPBar->GetComponent<Slider>())
			// A boss made with no hit points shows an empty bar rather than dividing by zero.
			bar->SetValue(savedHP > 0 ? static_cast<float>(enemyHP) / static_cast<float>(savedHP) : 0.0f);

	if (destinationAngle > kNoTurn)
		Turn(dt);

	if (isGoingForward)
		RunStraight(dt);

	// Has to follow RunStraight so that it measures the move made in this same step.
	DetectRun();
}

void NewHumanScript::Turn(float dt)
{
	Transform& t = transform();
	const float heading = t.LocalEulerAngles().y;
	const float d = ShortestAngle(heading, destinationAngle);
	float next = destinationAngle;
	if (std::fabs(d) >= 180.0f * dt)
	{
		const float r = rotationAngleSpeed * dt;
		// Tries the positive direction and keeps it only if it shortens the gap, so the choice
		// does not depend on the sign of d.
		const float dPlus = ShortestAngle(heading + r, destinationAngle);
		next = std::fabs(dPlus) < std::fabs(d) ? heading + r : heading - r;
	}
	t.SetLocalEulerAngles(Vec3(0.0f, next, 0.0f));
}

// Follows the ground by comparing a fresh ray with the reference distance. With a reference of
// 1.0, a reading of 1.2 means the ground is 0.2 lower, so y drops by 0.2; a reading of 1.04 is
// within tolerance and y stays. If the ray hits nothing, speedY is already 0 and the height also
// stays for that step.
void NewHumanScript::RunStraight(float dt)
{
	Transform& t = transform();
	const Vec3 p = t.Position();
	// The height when the person stays on the ground; empty while airborne.
	std::optional<float> groundY;
	if (isGrounded)
	{
		speedY = 0.0f;
		// Until this timer runs out there is no reference distance to compare with, so the height
		// is simply kept.
		if (raycastTimer > 0.0f)
			groundY = p.y;
		else if (std::optional<float> h = CastDown(p))
			groundY = std::fabs(*h - rayGroundDistance) > kGroundTolerance ? p.y + rayGroundDistance - *h : p.y;
	}
	else
	{
		speedY += world().physics().Gravity().y * dt;
	}
	const Vec3 next(p.x + savedSpeed.x * dt, groundY ? *groundY : p.y + speedY * dt, p.z + savedSpeed.z * dt);

	t.SetPosition(next);
	if (Rigidbody* body = rb.Get())
		body->MovePosition(next);
	// Contact must be reported again before the next step; without a new enter or stay callback
	// the person starts to fall.
	isGrounded = false;
}

// Switches the animation only after kTicksToSwitch steps of one kind in a row. A lone standing
// step during a run resets runTicks and brings stopTicks to just 1, so the animation does not
// flicker.
void NewHumanScript::DetectRun()
{
	const Vec3 p = transform().Position();
	if (HorizontalDistance(p, prevPos) < kRunThreshold)
	{
		runTicks = 0;
		++stopTicks;
		if (stopTicks >= kTicksToSwitch)
			SetRun(false);
	}
	else
	{
		++runTicks;
		stopTicks = 0;
		if (runTicks >= kTicksToSwitch)
			SetRun(true);
	}
	// Updated on standing steps too, so slow drift below the threshold does not add up to a run.
	prevPos = p;
}

void NewHumanScript::OnTriggerEnter(Collider& other)
{
	ApplyContactRules(other.gameObject());
}

void NewHumanScript::OnTriggerStay(Collider& other)
{
	ApplyContactRules(other.gameObject());
}

void NewHumanScript::ApplyContactRules(GameObject& other)
{
	if (other.CompareTag(tags::Enemy()))
	{
		const NewHumanScript* boss = other.GetComponent<NewHumanScript>();
		// Since the stay callback repeats, isDestroyed is what keeps a person from joining the
		// same fight again.
		if (boss != nullptr && boss->isActive && !isDestroyed && !isLoseRunning)
			JoinTheFight();
	}
	if (other.CompareTag(tags::Ground()))
		isGrounded = true;
	if (other.CompareTag(tags::BadObject()) && !isDestroyed)
		SetDead();
}

void NewHumanScript::JoinTheFight()
{
	GameObject* player = Player();
	MainScript* hero = player == nullptr ? nullptr : player->GetComponent<MainScript>();
	// Returning before any flag changes leaves this person free to try again on the next contact.
	if (hero == nullptr)
		return;
	hero->StartTheFight();
	isDestroyed = true;
	isNavMeshing = false;
	// The agent is halted but kept here, unlike in SetDead and SetWall, which remove it.
	StopAgent(false);
	SetAnimBool("isFight", true);
}

void NewHumanScript::SetRun(bool isOn)
{
	// DetectRun keeps asking for the same state after a switch; this return avoids restarting the
	// particles each time.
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

void NewHumanScript::SetFight()
{
	SetAnimBool("isFight", true);
}

void NewHumanScript::SetWin()
{
	SetAnimBool("isWin", true);
}

// The object stays in the scene for deathTime seconds, so the flags must take it out of play at
// once.
void NewHumanScript::SetDead()
{
	isGoingForward = false;
	isDestroyed = true;
	isActive = false;
	SetAnimBool("isDead", true);
	isNavMeshing = false;
	StopAgent(true);
	scene().Destroy(gameObject(), deathTime);
}

void NewHumanScript::SetWall(const Vec3& speed, float dA)
{
	destinationAngle = dA;
	isNavMeshing = false;
	// Without the agent, nothing steers against the positions RunStraight writes.
	StopAgent(true);
	savedSpeed = speed;
	isGoingForward = true;
}

// Starting one unit up keeps the origin above ground that the feet touch or sink into slightly.
// The result includes that unit, so feet exactly on the ground read 1.0.
std::optional<float> NewHumanScript::CastDown(const Vec3& position) const
{
	const Vec3 origin(position.x, position.y + 1.0f, position.z);
	std::optional<RaycastHit> hit = world().physics().Raycast(origin, Vec3(0.0f, -1.0f, 0.0f), kRayLength, groundMask);
	if (!hit)
		return std::nullopt;
	return hit->distance;
}

GameObject* NewHumanScript::Player()
{
	return FindAgainWhileEmpty(pObject, scene(), tags::Ball());
}

void NewHumanScript::StopAgent(bool remove)
{
	NavAgent* agent = gameObject().GetComponent<NavAgent>();
	if (agent == nullptr)
		return;
	// Destroys the agent component alone, not the person carrying it.
	if (remove)
		scene().Destroy(*agent);
	else
		agent->Stop();
}

void NewHumanScript::SetAnimFloat(const char* name, float value)
{
	if (Animator* a = anim.Get())
		a->SetFloat(name, value);
}

void NewHumanScript::SetAnimBool(const char* name, bool value)
{
	if (Animator* a = anim.Get())
		a->SetBool(name, value);
}

} // namespace lineup
