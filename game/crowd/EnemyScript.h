#pragma once
// A zombie: waits until the hero comes within reach, then runs straight at it.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace lineup {

class Animator;
class Collider;
class Rigidbody;

/// On an object tagged "Zombie" with a dynamic Rigidbody under gravity (rotation locked, so it does
/// not tumble off edges), `colliderObject` carrying the colliders that make it touchable, and an
/// Animator on `animatorObject` with "PosY" (float), "isDead" and "isWin" (bool).
///
/// While the hero is in play (started, not ended) and within `activeDistance`, the zombie runs at it
/// at `enemySpeed`, keeping its own vertical velocity so it falls off edges; it registers with the
/// hero once (MainScript::WriteMe) on its first chase step. It dies on a hazard, and is removed at
/// once when it falls faster than `fallingSpeed`. The hero stops it (SetStop) at the finish and
/// makes it cheer (SetWin) at its death, clearing `isActive` first. Distances are scene units,
/// speeds units per second, headings degrees about the vertical axis.
class EnemyScript : public Component
{
public:
	/// Downward speed beyond which the zombie is removed (compared by absolute value).
	float fallingSpeed = 3.0f;
	/// Object whose colliders are all switched off at death; required.
	ObjectRef colliderObject;
	/// Horizontal distance to the hero at or below which the zombie chases.
	float activeDistance = 50.0f;
	/// Chase speed.
	float enemySpeed = 1.5f;
	/// Particle effect that plays while running; may be empty.
	ObjectRef runParticle;
	/// Object carrying the Animator; empty means this object.
	ObjectRef animatorObject;
	/// Alive and in play; cleared by SetDead and by the hero before SetStop and SetWin.
	bool isActive = true;
	/// Seconds from death to removal of the object.
	float deathTime = 1.5f;

	void Reflect(Fields& f) override;
	/// The creation sequence.
	void Awake() override;
	/// The physics step: hero search, gate, chase, run detection, fall.
	void FixedUpdate() override;
	/// The hazard rule, the same when a contact begins and while it lasts.
	void OnTriggerEnter(Collider& other) override;
	void OnTriggerStay(Collider& other) override;

	/// The hero reached the finish: the body turns kinematic (stops) and "PosY" goes to 0.
	void SetStop();
	/// The hero died: "isWin" and a kinematic body.
	void SetWin();
	/// Death: kinematic, out of play, death animation, colliders off, destroyed after `deathTime`.
	void SetDead();
	/// Switches the run animation and run particles; nothing if already in that state.
	void SetRun(bool isOn);

	// Read access for tests.
	bool IsRunning() const { return isRunning; }
	bool IsWrited() const { return isWrited; }

private:
	void ApplyContactRules(GameObject& other);
	void MakeKinematic();
	void SetAnimFloat(const char* name, float value);
	void SetAnimBool(const char* name, bool value);

	// Run-time state, in declaration order; reflected by these names.
	ObjectRef pObject;
	Ref<Animator> anim;
	Vec3 prevPos{0.0f};
	Ref<Rigidbody> rb;
	float startTimer = 0.05f;
	bool isRunning = false;
	bool isWrited = false;
};

} // namespace lineup
