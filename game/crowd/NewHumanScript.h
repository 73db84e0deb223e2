#pragma once
// A person of a level: waiting to be recruited, following the hero, or the boss with hit points.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Tag.h"

#include <optional>
#include <string>

namespace lineup {

class Animator;
class Collider;
class Rigidbody;
struct Material;

/// One component for four roles, told apart by the object's tag and by what the hero does with it:
/// a waiting person (tag "Human"), a recruited follower, the boss (tag "Enemy", with `enemyHP` and an
/// optional bar) and, in the hero's numbers mode, a person of strength `power`.
///
/// On its own it stands, shows its strength label, keeps the run animation in step with its real
/// motion, dies on hazards, joins a fight on touching the boss and, once `SetWall` was called, runs
/// straight on over the ground every physics step while turning to its target heading. All other
/// steering comes from the hero, which reads and writes the public fields.
///
/// The object may carry a Rigidbody (kinematic: the straight run moves it), a NavAgent, and an
/// Animator on `animatorObject` with "PosY" (float), "isFight", "isDead" and "isWin" (bool).
/// Headings are degrees about the vertical axis; speeds are units per second.
class NewHumanScript : public Component
{
public:
	/// Turning rate of the straight run, degrees per second.
	static constexpr float rotationAngleSpeed = 120.0f;
	/// Age at which the reference ground ray is cast, seconds.
	static constexpr float rayCastTime = 0.55f;
	/// Target headings at or below this mean "do not turn".
	static constexpr float kNoTurn = -5555.0f;

	/// Set at creation when `humanObject` is set; cleared by the hero when it takes the group over.
	bool humanObjectIsExists = false;
	/// Follower group riding on this person (carries a CrowdScript); may be empty.
	ObjectRef humanObject;
	/// Layers the ground rays hit; must include the ground people stand on.
	LayerMask groundMask;
	/// Set by the hero once it has lost the ground ahead; while set, this person starts no fight.
	bool isLoseRunning = false;
	/// Slider showing the boss's remaining hit points; may be empty.
	ObjectRef enemyHPBar;
	/// Text label showing `power` in numbers mode; may be empty.
	ObjectRef canvasNumber;
	/// Strength compared with and added to the hero's in numbers mode.
	int power = 1;
	/// Particle effect the hero plays when a fight starts; may be empty.
	ObjectRef fightParticle;
	/// Seconds from death to removal of the object.
	float deathTime = 1.5f;
	/// Marker the hero hides when it recruits this person in crowd mode; may be empty.
	ObjectRef crowdObject;
	/// The boss's hit points; the hero's fight subtracts from them.
	int enemyHP = 10;
	/// Object whose skinned mesh gets `collectedMaterial` at recruitment; may be empty.
	ObjectRef materialObject;
	/// Name of the recruited look in the content's material table ("" for none); see
	/// CollectedMaterial() for the material itself.
	std::string collectedMaterial;
	/// Particle effect that plays while running; may be empty.
	ObjectRef runParticle;
	/// Object carrying the Animator; empty means this object.
	ObjectRef animatorObject;
	/// May be recruited (tag "Human") or fought (tag "Enemy"); written by the hero and by SetDead.
	bool isActive = true;
	/// Steered by its navigation agent; the hero steers only such followers. Last of these fields: the
	/// hero reads it every step, just before this person's own step reads the state below.
	bool isNavMeshing = true;

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void OnCloned(const Component& source) override;
	/// The creation sequence.
	void Awake() override;
	/// The physics step: label, reference ray, boss bar, turning, straight run, run detection.
	void FixedUpdate() override;
	/// The contact rules, the same when a contact begins and while it lasts.
	void OnTriggerEnter(Collider& other) override;
	void OnTriggerStay(Collider& other) override;

	/// Switches the run animation and run particles; nothing if already in that state.
	void SetRun(bool isOn);
	/// Sets "isFight" (the boss, when a blow leaves it alive).
	void SetFight();
	/// Sets "isWin".
	void SetWin();
	/// Death: out of play, death animation, navigation agent removed, object destroyed after
	/// `deathTime`.
	void SetDead();
	/// Leaves navigation for good and runs straight on at `speed` (only x and z are used), turning to
	/// heading `dA` degrees.
	void SetWall(const Vec3& speed, float dA);

	/// The material named by `collectedMaterial`; null for none (or for a person built in code).
	const Material* CollectedMaterial() const { return mCollectedMaterial; }

	// Read access for the hero's fight rules and tests.
	/// Out of play: in a fight or dead.
	bool IsOutOfPlay() const { return isDestroyed; }
	bool IsGoingForward() const { return isGoingForward; }
	bool IsRunning() const { return isRunning; }
	bool IsGrounded() const { return isGrounded; }
	float DestinationAngle() const { return destinationAngle; }
	float RayGroundDistance() const { return rayGroundDistance; }
	int SavedHP() const { return savedHP; }

private:
	/// The rules applied to the other object of a trigger contact.
	void ApplyContactRules(GameObject& other);
	/// Joins the hero's fight on touching the boss.
	void JoinTheFight();
	/// Hit distance of a ray from one unit above `position` straight down against `groundMask`.
	std::optional<float> CastDown(const Vec3& position) const;
	void Turn(float dt);
	void RunStraight(float dt);
	void DetectRun();
	/// The player object, looked up by tag while `pObject` is empty; may be null.
	GameObject* Player();
	/// Stops (or removes) this object's navigation agent if it has one.
	void StopAgent(bool remove);
	void SetAnimFloat(const char* name, float value);
	void SetAnimBool(const char* name, bool value);

	// Run-time state, reflected by these names. What every physics step reads comes first, beside
	// isNavMeshing: a follower's step touches one or two cache lines of this component, not four.
	int runTicks = 0;
	int stopTicks = 0;
	bool isGrounded = false;
	bool isRunning = false;
	bool isDestroyed = false;
	bool isGoingForward = false;
	Vec3 prevPos{0.0f};
	float destinationAngle = -9999.0f;
	float raycastTimer = rayCastTime;
	float startTimer = 0.075f;
	// Read by the straight run and on events.
	Ref<Animator> anim;
	ObjectRef pObject;
	Vec3 savedSpeed{0.0f};
	Ref<Rigidbody> rb;
	float speedY = 0.0f;
	int savedHP = 0;
	float rayGroundDistance = 0.0f;

	const Material* mCollectedMaterial = nullptr;
};

} // namespace lineup
