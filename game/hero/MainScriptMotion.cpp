// The hero's physics step: timers, the start gate, slow motion, the run, ground following, falls and
// jumps over gaps.
#include "game/hero/MainScript.h"

#include "engine/anim/Animator.h"
#include "engine/core/Decimal.h"
#include "engine/core/Trig.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/GameEvents.h"
#include "game/common/Heading.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace lineup {

// Timers, falls and the fight come before the early return, so they still run once the game has
// ended.
void MainScript::FixedUpdate()
{
	const float dt = world().time().DeltaTime();

	if (isWinRunning)
		WinRun(dt);
	if (TickCountdown(jumpTimer, dt))
		SetAnimBool("isJump", false);
	if (TickCountdown(failTimer, dt))
		Fail();
	if (TickCountdown(loseTimer, dt))
	{
		loseTimer = 0.0f;
		ReleaseFollowers();
	}
	if (speedY < 0.0f && std::abs(speedY) > std::abs(fallingSpeed))
	{
		if (rb != nullptr)
			rb->SetKinematic(false);
		// Raised before Fail sets isGameEnded, so a fall lasting many steps reports its death
		// once.
		if (!isGameEnded)
			RaiseDeath(events::kDeathFell);
		Fail();
	}
	// A dead hero's game goes on while followers remain; SteerCrowd drops gone ones further down,
	// so their loss counts a step later.
	if (!isGameEnded && isDestroyed && followHumansList.empty())
		Fail();
	if (fightIsStarted)
		FightExchange(dt);
	if (TickCountdown(failCanvasTimer, dt))
		ShowFailScreen();
	if (TickCountdown(startTimer, dt))
		isStarted = true;
	if (TickCountdown(randomTimer, dt))
	{
		randomTimer = randomTime;
		if (anim != nullptr)
			anim->SetInteger("isRandom", world().random().Range(0, 5));
	}
	if (isCrowdMode)
		SteerCrowd();

	if (!isStarted || isGameEnded || isDestroyed || fightIsStarted)
		return;

	SlowMotion();
	MeasureGroundDistance(dt);
	if (isHeroMoving)
		MovingBranch(dt);
	else
		IdleBranch(dt);
	// After the move, so the trail records where the hero now stands.
	UpdateTrail();
}

void MainScript::SlowMotion()
{
	const Vec3 position = transform().Position();
	float d = 9999.0f;
	for (const ObjectRef& zombie : zombiesList)
		if (zombie != nullptr)
			d = std::min(d, HorizontalDistance(position, zombie->transform().Position()));

	// The last case needs lowTimeDistance <= d < normalTimeDistance, so its divisor is above 0.
	// With distances 2 and 6, lowTimeValue 0.2 and d = 4, the scale is 0.2 + 2 * 0.8 / 4 = 0.6.
	float scale;
	if (runNormalTime && isHeroMoving)
		scale = 1.0f;
	else if (!(d < normalTimeDistance))
		scale = 1.0f;
	else if (d < lowTimeDistance)
		scale = lowTimeValue;
	else
		scale = lowTimeValue + (d - lowTimeDistance) * (1.0f - lowTimeValue) / (normalTimeDistance - lowTimeDistance);
	world().time().SetTimeScale(scale);
}

void MainScript::MeasureGroundDistance(float dt)
{
	if (!TickCountdown(raycastTimer, dt))
		return;
	const float h = CastDown(transform().Position() + Vec3(0.0f, 1.0f, 0.0f), 999.0f);
	if (h >= 0.0f)
		rayGroundDistance = h;
}

void MainScript::MovingBranch(float dt)
{
	// Comes first because a jump clears isGrounded and sets speedY: the hero then rises in this
	// step instead of having speedY zeroed below.
	CheckTheJump();
	SetRun(true);
	SetAnimBool("isGround", isGrounded);

	const Vec3 position = transform().Position();
	float y = position.y;
	if (isGrounded)
	{
		speedY = 0.0f;
		if (raycastTimer <= 0.0f)
		{
			// The ray starts 1 above the hero, so a shorter hit means higher ground: with 1.0 kept
			// and 0.8 hit, y goes up by 0.2.
			const float h = CastDown(position + Vec3(0.0f, 1.0f, 0.0f), 999.0f);
			// Only a rise of the ground lifts the hero; a grounded hero is never lowered here.
			if (h >= 0.0f && std::abs(h - rayGroundDistance) > 0.05f && rayGroundDistance > h)
			{
				world().Log(ShortestText(rayGroundDistance) + ";" + ShortestText(h));
				y += rayGroundDistance - h;
			}
		}
	}
	else
	{
		speedY += world().physics().Gravity().y * dt;
		y += speedY * dt;
	}

	const float step = heroSpeed * dt;
	const float r = movingAngle * kGameDegToRad;
	PlaceAt(Vec3(position.x + step * Sin(r), y, position.z + step * Cos(r)));
	// Has to be set again before the next step, or that step applies gravity.
	isGrounded = false;
}

void MainScript::IdleBranch(float dt)
{
	SetAnimBool("isGround", isGrounded);
	isGrounded = false;
	SetRun(false);
	if (isAngleMoving && isArrowRotating)
		ArrowTurn(dt);
}

void MainScript::PlaceAt(const Vec3& position)
{
	transform().SetPosition(position);
	if (rb != nullptr)
		rb->MovePosition(position);
}

// The ray starts 10 above the hero and is 25 long, so ground up to 15 below it prevents a jump.
void MainScript::CheckTheJump()
{
	const float r = movingAngle * kGameDegToRad;
	const Vec3 p = transform().Position();
	const Vec3 probe(p.x + jumpCheckDistance * Sin(r), p.y + 10.0f, p.z + jumpCheckDistance * Cos(r));
	if (CastDown(probe, 25.0f) < 0.0f)
		DoJump();
}

void MainScript::DoJump()
{
	// The probe can miss on many steps over one gap; an airborne hero must not jump again.
	if (!isGrounded)
		return;
	SetAnimBool("isJump", true);
	jumpTimer = jumpTime;
	speedY = jumpSpeed;
	isGrounded = false;
	isAirborne = true;
	RaiseEvent(events::kJump);
}

void MainScript::SetRun(bool isOn)
{
	// Acts on a change only, so the particles are not restarted each step.
	if (isRunning == isOn)
		return;
	isRunning = isOn;
	PlayParticles(runParticle, isOn);
	SetAnimFloat("PosY", isOn ? 1.0f : 0.0f);
}

} // namespace lineup
