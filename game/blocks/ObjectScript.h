#pragma once
// The destructible block: a coloured cube that drifts or chases the hero, breaks with an animation
// and a ruby chance, falls out of the level, and may regenerate.
#include "engine/anim/Curve.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <vector>

namespace lineup {

class Animator;
class Rigidbody;

/// On the root of a block template. Life cycle: alive (steered each physics step) -> scheduled
/// (`SetDestroy` with a delay) -> dying (destroy animation, colliders off) -> removed, or hidden and
/// then alive again when `isRegenerating`. A block that falls below a height of -50 while alive is
/// removed at once.
///
/// A following block exactly at the hero's horizontal position (no direction to chase) gets no
/// velocity at all and keeps its heading: `goodAngle` and the renderer's rotation stay as they were.
///
/// Content contract: `cubeColors` holds at least one colour and `rendererObject` (or the block itself)
/// carries a MeshRenderer. Every other reference may be empty; the step that needs it is skipped.
class ObjectScript : public Component
{
public:
	/// Height below which a live block leaves the level at once, scene units.
	static constexpr float kFallOutHeight = -50.0f;
	/// Start-up delay after which the animation length is read, seconds.
	static constexpr float kAwakeDelay = 0.1f;
	/// Delays below this destroy at once in SetDestroy, seconds.
	static constexpr float kImmediateDelay = 0.001f;

	/// Palette; one entry is drawn at creation.
	ColorList cubeColors;
private:
	ObjectRef playerObject;
public:
	/// Chase the hero instead of drifting by `speed`.
	bool isFollowingPlayer = true;
	/// Chase speed over the ground, units per second.
	float followingSpeed = 10.0f;
	/// Object whose Animator the block uses; empty means the block itself.
	ObjectRef animatorObject;
	/// Pickup created at destruction by chance; may be empty.
	TemplateRef deathRuby;
	/// Percent chance of creating `deathRuby` at destruction (the draw is uniform in [0, 100]).
	float deathRubyChance = 20.0f;
private:
	Ref<Animator> anim;
public:
	/// Particle effect played when the destroy animation starts; may be empty.
	ObjectRef destroyParticle;
	/// Sets the animator's "PosY" to 1 at creation.
	bool isEnemy = false;
	/// After destruction, hide and come back `regenerationTime` seconds later instead of being removed.
	bool isRegenerating = false;
	/// Drift velocity when not following, units per second; lengths of 0.01 or less leave the body alone.
	Vec3 speed{0.0f};
	/// Hidden time of a regenerating block, seconds.
	float regenerationTime = 10.0f;
private:
	float regenerationTimer = 0.0f;
public:
	/// In play. False from the moment destruction is scheduled (or the fall-out) until Regenerate.
	/// Read by the growing spots and blobs; written only by this component.
	bool isAlive = true;
	/// Object whose colliders are switched off and on; empty means the block itself.
	ObjectRef colliderObject;
	/// Object whose MeshRenderer shows, is tinted and turns to face the hero; empty means the block itself.
	ObjectRef rendererObject;
private:
	Ref<Rigidbody> rb;
public:
	/// Cell number (column × 100000 + row) stamped by the cell map; 0 for blocks outside a map.
	int uniqueID = 0;
	/// Skip the destroy animation: MakeDestroy goes straight to DoDestroy.
	bool destroyImmediate = false;
	/// Object posed by the destroy animation; may be empty (no pose is applied).
	ObjectRef scalingObject;
	/// Local scale of `scalingObject` over destroy time; the length of X is the animation's length.
	Curve scaleDestroyingX;
	Curve scaleDestroyingY;
	Curve scaleDestroyingZ;
	/// World offset of `scalingObject` from the block's position at the start of the animation.
	Curve posDestroyingX;
	Curve posDestroyingY;
	Curve posDestroyingZ;
private:
	float destroyingTimer = 0.0f;
	bool isDestroyingAnimation = false;
	float maxDestroyingTime = 0.0f;
	Vec3 baseDestroyingPosition{0.0f};
	float awakeTimer = 0.0f;
	float destroyTimer = 0.0f;
	float goodAngle = 0.0f;

public:
	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Awake() override;
	void FixedUpdate() override;

	/// Schedules destruction `time` seconds of physics steps from now (below 0.001: at once).
	/// The block stops being alive now.
	void SetDestroy(float time);
	/// Starts destruction now: the ruby chance, then removal (`destroyImmediate`) or the destroy
	/// animation. Leaves `isAlive` as it is.
	void MakeDestroy();
	/// Ends destruction: removes the block, or hides it for regeneration.
	void DoDestroy();
	/// Brings a hidden block back: alive, shown, colliders on. The pose and colour are kept.
	void Regenerate();

	bool IsDestroyingAnimation() const { return isDestroyingAnimation; }
	float MaxDestroyingTime() const { return maxDestroyingTime; }

private:
	void SetCollidersEnabled(bool on);
	void SetRendererShown(bool on);
	void ApplyDestroyPose(float t);
	void Steer();
};

} // namespace lineup
