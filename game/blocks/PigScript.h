#pragma once
// A wandering creature: random courses, flight from hits, hops, and a keyframed death.
#include "engine/anim/Curve.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace lineup {

class Rigidbody;

/// On the root of a creature with a dynamic Rigidbody. Each physics step it either wanders along
/// `actionAngle` at `pigSpeed`, changing course every `minActionTime`..`maxActionTime` seconds, or
/// flees from its last hit at `runAwaySpeed`; the vertical velocity is always left to gravity and
/// hops. It keeps moving while its death animation plays and is removed at the end of it.
///
/// Life: `LoseHP` that brings `hp` to 0 or below calls `SetDestroy` itself, once (a dying creature
/// is not killed again). A hit from the creature's own horizontal position has no direction: the
/// creature keeps its facing and flees along it.
///
/// Content contract: a Rigidbody on the creature's own object, and `colliderObject` (checked at
/// load). `scalingObject` and `destroyParticle` may be empty; their step is skipped.
class PigScript : public Component
{
public:
	/// Start-up delay after which the death animation's length is read, seconds.
	static constexpr float kAwakeDelay = 0.1f;

	/// Object turned to face the direction of travel; empty means the creature itself.
	ObjectRef rendererObject;
	/// Object posed by the death animation; may be empty.
	ObjectRef scalingObject;
	/// Object whose colliders are switched off at death. Keep the body's own solid collider
	/// elsewhere (on the root) so that a dying creature still stands on the ground.
	ObjectRef colliderObject;
	/// Local scale of `scalingObject` over death time; the length of X is the animation's length.
	Curve scaleDestroyingX;
	Curve scaleDestroyingY;
	Curve scaleDestroyingZ;
	/// World offset of `scalingObject` from where the creature died.
	Curve posDestroyingX;
	Curve posDestroyingY;
	Curve posDestroyingZ;
private:
	float destroyingTimer = 0.0f;
	bool isDestroyingAnimation = false;
	float maxDestroyingTime = 0.0f;
	Vec3 baseDestroyingPosition{0.0f};
public:
	/// Particle effect played at death; may be empty.
	ObjectRef destroyParticle;
private:
	float awakeTimer = 0.0f;
public:
	/// Full hit points.
	int maxHP = 3;
	/// Current hit points; set to `maxHP` at creation.
	int hp = 1;
	/// Wandering speed, units per second.
	float pigSpeed = 10.0f;
	/// Bounds of the random time between course changes, seconds.
	float minActionTime = 1.0f;
	float maxActionTime = 2.0f;
private:
	float actionTimer = 0.0f;
	/// Wandering heading, degrees (0 = +z, 90 = +x).
	float actionAngle = 0.0f;
	Ref<Rigidbody> rb;
public:
	/// Upward speed of a hop, units per second.
	float jumpSpeed = 10.0f;
	/// False once dying.
	bool isAlive = true;
	/// Seconds a hit makes the creature flee.
	float runAwayTime = 3.0f;
	/// Fleeing speed, units per second.
	float runAwaySpeed = 20.0f;
private:
	float runAwayTimer = 0.0f;
	/// Horizontal unit vector pointing away from the last hit.
	Vec3 runAwayDestination{0.0f};

public:
	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Awake() override;
	void FixedUpdate() override;

	/// Loses `aP` hit points and flees from `pos` (a world position; only x and z count) for
	/// `runAwayTime` seconds, facing the flight. Dies (SetDestroy) when `hp` ends at 0 or below.
	void LoseHP(int aP, const Vec3& pos);
	/// Vertical velocity := `jumpSpeed`; the horizontal velocity is kept.
	void DoJump();
	/// A new random heading and course time, as the wander step draws them.
	void SetNewDirection();
	/// Dies: colliders of `colliderObject` off, the particle, the death animation from time 0.
	void SetDestroy();
	/// Removes the creature's object at the end of the frame.
	void DoDestroy();

	bool IsDestroyingAnimation() const { return isDestroyingAnimation; }
	float MaxDestroyingTime() const { return maxDestroyingTime; }
	float ActionAngle() const { return actionAngle; }
	float ActionTimer() const { return actionTimer; }
	float RunAwayTimer() const { return runAwayTimer; }
	const Vec3& RunAwayDestination() const { return runAwayDestination; }

private:
	void ApplyDestroyPose(float t);
	void Face(float heading);
};

} // namespace lineup
