// Aiming with the pointer, the launch and its sweep for the next person, the arrow-mode turn and the
// placement of the main camera.
#include "game/hero/MainScript.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/common/GameEvents.h"
#include "game/common/Heading.h"
#include "game/common/Tags.h"
#include "game/crowd/NewHumanScript.h"

#include <algorithm>
#include <cmath>

namespace lineup {

namespace {

/// `from` moved the fraction `t` (0..1) of the way to `to` along the shorter arc; `to` exactly at 1.
float LerpAngle(float from, float to, float t)
{
	if (t >= 1.0f)
		return to;
	return from + ShortestAngle(from, to) * t;
}

/// Moves `camera` the fraction `t` (0..1) of its way to the pose (`position`, `euler` in degrees);
/// at 1 it lands on the pose exactly.
void MoveCameraToward(GameObject& camera, const Vec3& position, const Vec3& euler, float t)
{
	Transform& tr = camera.transform();
	const Vec3 current = tr.EulerAngles();
	tr.SetPosition(glm::mix(tr.Position(), position, t));
	tr.SetEulerAngles(Vec3(LerpAngle(current.x, euler.x, t), LerpAngle(current.y, euler.y, t), LerpAngle(current.z, euler.z, t)));
}

/// Rounds to the nearest integer, halves to the even neighbour, within the range of int.
int RoundHalfEven(float value)
{
	const float clamped = std::clamp(value, -1.0e9f, 1.0e9f);
	return static_cast<int>(std::nearbyint(clamped));
}

} // namespace

void MainScript::Update()
{
	const Input& in = world().input();
	const Vec2 pointer = in.PointerPosition();

	if (isFirstTick)
	{
		isFirstTick = false;
		if (in.PointerHeld())
		{
			mouseIsPressed = true;
			savedMousePos = pointer;
		}
	}
	if (in.PointerWentDown())
	{
		mouseIsPressed = true;
		savedMousePos = pointer;
		aimTickFrom = baseAngle;
	}
	if (!isStarted || isGameEnded || isHeroMoving || isAngleMoving || isDestroyed)
	{
		if (isHeroMoving)
			savedMousePos = pointer;
		return;
	}

	if (mouseIsPressed)
	{
		const float dx = pointer.x - savedMousePos.x;
		savedMousePos = pointer;
		// A turn past the float range would leave every later pose not a number: the aim keeps
		// its last finite angle instead.
		if (const float turned = baseAngle + dx * sensivity; std::isfinite(turned))
			baseAngle = turned;
		if (isArrowRotating)
		{
			if (arrowObject != nullptr)
				arrowObject->transform().SetLocalEulerAngles(Vec3(0.0f, baseAngle - transform().LocalEulerAngles().y, 0.0f));
		}
		else
			transform().SetLocalEulerAngles(Vec3(0.0f, baseAngle, 0.0f));
		if (std::abs(baseAngle - aimTickFrom) >= aimTickDegrees)
		{
			aimTickFrom = baseAngle;
			RaiseEvent(events::kAim);
		}
	}

	if (in.PointerWentUp())
	{
		mouseIsPressed = false;
		if (isArrowRotating)
			isAngleMoving = true;
		else
			Launch(true);
	}
}

void MainScript::Launch(bool crowdAttack)
{
	isAngleMoving = false;
	isHeroMoving = true;
	movingAngle = baseAngle;
	transform().SetLocalEulerAngles(Vec3(0.0f, baseAngle, 0.0f));
	if (arrowObject != nullptr)
	{
		arrowObject->transform().SetLocalRotation(kIdentityQuat);
		arrowObject->SetActive(false);
	}
	cameraIsMoving = true;
	futureCollider = nullptr;

	const LaunchSweep sweep = SweepForLaunch(baseAngle);
	if (sweep.object != nullptr)
	{
		futureCollider = ObjectRef(sweep.object);
		if (sweep.isPerson)
			TurnToFutureCollider();
	}

	if (sweep.reachable)
	{
		// A hero that cannot run gives the camera no travel time: it goes to the target at once.
		currentFrames = heroSpeed > 0.0f ? std::max(0, RoundHalfEven(sweep.distance * cameraSpeed / heroSpeed * 60.0f)) : 0;
		if (crowdAttack && isCrowdMode && futureCollider->CompareTag(tags::Enemy()))
		{
			isAttackingEnemy = true;
			for (const ObjectRef& follower : followHumansList)
				if (follower != nullptr)
					if (const NewHumanScript* human = follower->GetComponent<NewHumanScript>(); human != nullptr && human->isNavMeshing)
						if (NavAgent* agent = follower->GetComponent<NavAgent>())
							agent->stoppingDistance = 1.0f;
		}
	}
	else
	{
		isLoseMoving = true;
		loseTimer = loseTime;
		RemoveNavAgent();
		for (const ObjectRef& follower : followHumansList)
			if (follower != nullptr)
				if (NewHumanScript* human = follower->GetComponent<NewHumanScript>())
					human->isLoseRunning = true;
	}

	elapsedFrames = 0;

	if (futureCollider != nullptr && futureCollider->GetComponent<NewHumanScript>() != nullptr)
	{
		if (const GameObject* marker = CameraMarkerOf(*futureCollider))
		{
			cOPos = marker->transform().Position();
			cORot = marker->transform().EulerAngles();
		}
	}
	else
		loseCameraObject = ObjectRef(CameraMarkerOf(gameObject()));
	RaiseEvent(events::kLaunch);
}

MainScript::LaunchSweep MainScript::SweepForLaunch(float heading) const
{
	// A box as wide and deep as the hero's sweep collider at its power's scale, 20 high.
	Vec3 halfExtents(0.0f, 10.0f, 0.0f);
	const Vec3 scale = scaleObject != nullptr ? scaleObject->transform().LocalScale() : Vec3(1.0f);
	if (colliderObject != nullptr)
		if (const BoxCollider* box = colliderObject->GetComponent<BoxCollider>())
		{
			halfExtents.x = scale.x * box->size.x * 0.5f;
			halfExtents.z = scale.z * box->size.z * 0.5f;
		}
	const Vec3 position = transform().Position();
	const std::optional<BoxCastHit> hit = world().physics().BoxCast(
		position, halfExtents, HeadingDirection(heading), EulerToQuat(Vec3(0.0f, heading, 0.0f)), 999.0f, boxCastMask);

	LaunchSweep sweep;
	if (!hit || hit->object == nullptr)
		return sweep;
	sweep.object = hit->object;
	sweep.distance = hit->distance;
	sweep.isPerson = hit->object->GetComponent<NewHumanScript>() != nullptr;
	// Turning to face the person does not move the hero, so the ground is looked at from here.
	sweep.reachable = sweep.isPerson && sweep.distance > 0.0f && GroundIsExists(position, hit->object->transform().Position());
	return sweep;
}

void MainScript::ArrowTurn(float dt)
{
	const float yaw = transform().LocalEulerAngles().y;
	const float delta = ShortestAngle(yaw, baseAngle);
	const float turn = angleSpeed * dt;
	if (std::abs(delta) < angleSpeed * 1.5f * dt)
	{
		Launch(false);
		return;
	}
	const float newYaw = std::abs(ShortestAngle(yaw + turn, baseAngle)) < std::abs(delta) ? yaw + turn : yaw - turn;
	transform().SetLocalEulerAngles(Vec3(0.0f, newYaw, 0.0f));
	if (arrowObject != nullptr)
		arrowObject->transform().SetLocalEulerAngles(Vec3(0.0f, baseAngle - transform().LocalEulerAngles().y, 0.0f));
}

void MainScript::TurnToFutureCollider()
{
	if (futureCollider == nullptr)
		return;
	const Vec3 from = transform().Position();
	const Vec3 to = futureCollider->transform().Position();
	const float h = HeadingOfOffset(to.x - from.x, to.z - from.z, baseAngle);
	baseAngle = h;
	movingAngle = h;
	transform().SetLocalEulerAngles(Vec3(0.0f, h, 0.0f));
	if (arrowObject != nullptr)
		arrowObject->transform().SetLocalRotation(kIdentityQuat);
}

void MainScript::LateUpdate()
{
	GameObject* camera = mainCamera.Get();
	if (cameraIsFollow)
	{
		if (const GameObject* marker = CameraMarkerOf(gameObject()))
		{
			cOPos = marker->transform().Position();
			cORot = marker->transform().EulerAngles();
		}
		if (camera != nullptr)
		{
			camera->transform().SetPosition(cOPos);
			camera->transform().SetEulerAngles(cORot);
		}
		return;
	}
	if (!cameraIsMoving || camera == nullptr)
		return;
	if (isLoseMoving)
	{
		const float t = std::clamp(world().time().DeltaTime() * loseCameraSpeed, 0.0f, 1.0f);
		if (const GameObject* target = loseCameraObject.Get())
			MoveCameraToward(*camera, target->transform().Position(), target->transform().EulerAngles(), t);
		return;
	}
	// A travel of 0 frames (a target closer than half a frame of running) lands at once.
	const float t = currentFrames > 0 ? std::clamp(static_cast<float>(elapsedFrames) / static_cast<float>(currentFrames), 0.0f, 1.0f) : 1.0f;
	MoveCameraToward(*camera, cOPos, cORot, t);
	elapsedFrames = (elapsedFrames + 1) % (currentFrames + 1);
}

} // namespace lineup
