#pragma once
// The hero: aiming and launching, the physics-step motion, the trail and the followers, fights, win
// and fail, ground and proximity queries and the contact rules of the player object (tag "Ball").
#include "engine/content/EventCall.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Tag.h"

#include <array>
#include <optional>
#include <vector>

namespace lineup {

class Animator;
class Collider;
class NavAgent;
class NewHumanScript;
class Rigidbody;
class SManager;

/// On the player object, which must carry a Rigidbody (kinematic while the hero places itself), a
/// trigger collider for its contacts, an Animator on `animatorObject`, `arrowObject` and
/// `colliderObject` (with a BoxCollider). The scene must hold the objects tagged "MainCamera",
/// "Canvas", "LevelObject" and "SManager" when the hero is created.
///
/// Headings are degrees about the vertical axis: heading h points along (sin h, 0, cos h). Distances
/// are in scene units, speeds in units per second, times in seconds of game time.
///
/// Level-state codes of `gameState`: 1 in play or ready, 2 lost, 3 won.
class MainScript : public Component
{
public:
	// Lengths of the hero's fixed countdowns, seconds.
	static constexpr float failCanvasTime = 1.0f;
	static constexpr float loseTime = 0.25f;
	static constexpr float failTime = 1.0f;
	static constexpr float rayCastTime = 0.15f;
	static constexpr float jumpTime = 0.15f;
	/// Degrees of aim between two aim events while dragging.
	static constexpr float aimTickDegrees = 6.0f;

	// Fields in declaration order. Public ones are tuning values (set on the template), private ones
	// run-time state; both are reflected by these names so traces can dump them.

	/// Downward speed beyond which the hero has fallen off (compared by absolute value).
	float fallingSpeed = 3.0f;
	/// Keep the time scale at 1 while the hero runs, even near zombies.
	bool runNormalTime = true;
	/// Zombie distance at and beyond which the time scale is 1.
	float normalTimeDistance = 5.0f;
	/// Zombie distance below which the time scale is `lowTimeValue`.
	float lowTimeDistance = 1.0f;
	/// Slowest time scale near a zombie.
	float lowTimeValue = 0.1f;
	/// Upward speed given by a jump.
	float jumpSpeed = 30.0f;
	/// How far ahead of the hero the gap test looks.
	float jumpCheckDistance = 1.0f;
private:
	bool mouseIsPressed = false;
public:
	/// Degrees of heading per pixel of horizontal pointer movement.
	float sensivity = 0.5f;
	/// true: the main camera copies the hero's camera marker every frame; false: it travels to a new
	/// pose at each launch.
	bool cameraIsFollow = true;
	/// Layers that count as ground for every downward ray of the hero.
	LayerMask groundMask;
	/// Layers the launch sweep can hit.
	LayerMask boxCastMask;
private:
	float speedY = 0.0f;
	bool isGrounded = false;
public:
	/// Recruits add to `currentPower` instead of following; forces `isCrowdMode` off at creation.
	bool isNumbersMode = false;
	/// Text widget showing `currentPower` in numbers mode; may be empty.
	ObjectRef canvasNumber;
	/// Particle effect played when a fight starts; may be empty.
	ObjectRef fightParticle;
	/// Hit points taken from the boss per blow of the hero's side, and members of the hero's side
	/// killed per blow of the boss.
	int bossAttack = 2;
	/// Seconds before each blow of the hero's side.
	float humanAttackTime = 0.25f;
	/// Seconds before each blow of the boss.
	float enemyAttackTime = 0.25f;
private:
	float humanAttackTimer = 0.0f;
	float enemyAttackTimer = 0.0f;
public:
	/// Object whose BoxCollider sizes the launch sweep; required.
	ObjectRef colliderObject;
	/// Seconds after the hero's death at which each of `realHumanObjects` is destroyed.
	float deathTime = 1.5f;
	/// Objects destroyed `deathTime` after the hero dies; may be empty.
	std::vector<ObjectRef> realHumanObjects;
private:
	bool isAttackingEnemy = false;
public:
	/// Object whose scale shows the power and sizes the sweep; empty means the player object.
	ObjectRef scaleObject;
private:
	ObjectRef loseCameraObject;
public:
	/// Rate of the camera's approach to `loseCameraObject` during a free run, per second.
	float loseCameraSpeed = 1.0f;
private:
	bool isLoseMoving = false;
public:
	/// true: dragging turns the aim arrow and the hero turns to it after release; false: dragging
	/// turns the hero and release launches at once.
	bool isArrowRotating = false;
	/// Factor on the frames the camera takes to reach a launch target.
	float cameraSpeed = 1.0f;
private:
	bool cameraIsMoving = false;
public:
	/// Arrow-mode turning rate toward the aim, degrees per second.
	float angleSpeed = 25.0f;
private:
	bool isAngleMoving = false;
public:
	/// Aim arrow, a child of the player object; its local yaw is the aim relative to the hero.
	/// Required.
	ObjectRef arrowObject;
	/// Recruits follow as navigation agents instead of in single file.
	bool isCrowdMode = false;
private:
	ObjectRef enemyObject;
	float baseAngle = 0.0f;
	float movingAngle = 0.0f;
public:
	/// Hero scale at power 0.
	float baseScale = 1.0f;
	/// Scale added per unit of power.
	float scaleForPower = 0.35f;
	/// Running speed.
	float heroSpeed = 10.0f;
	/// The hero's power; grows by each recruit's power.
	int currentPower = 1;
private:
	Ref<Rigidbody> rb;
public:
	/// Object carrying the hero's Animator; empty means the player object.
	ObjectRef animatorObject;
private:
	Ref<Animator> anim;
public:
	/// Running-dust particle effect; may be empty.
	ObjectRef runParticle;
private:
	bool isRunning = false;
public:
	/// Seconds between re-rolls of the idle variant.
	float randomTime = 1.0f;
private:
	float randomTimer = 0.0f;
public:
	/// Follow and look-at target of the follow-camera rig; empty means the player object.
	ObjectRef lookObject;
private:
	ObjectRef cinCam;
public:
	/// Level-state code, read and set to 1 by the level flow.
	int gameState = 1;
private:
	ObjectRef canvasObject;
public:
	/// The level is in play: aiming, motion and other components' hazards are live.
	bool isStarted = false;
	/// The level has ended for this hero (a fail, or the finish was reached). Never cleared.
	bool isGameEnded = false;
private:
	float startTimer = 0.0f;
	float failCanvasTimer = 0.0f;
	ObjectRef levelsObject;
public:
	/// Seconds for which the level flow ignores restart requests after a win.
	float winBlockTime = 2.0f;
	/// Seconds for which the level flow ignores restart requests after the fail screen.
	float loseBlockTime = 1.0f;
private:
	bool isHeroMoving = false;
	std::vector<ObjectRef> followHumansList;
	/// For each place of followHumansList, the person script and agent the crowd's steering found on
	/// it last (it steers every follower each step).
	struct FollowerParts
	{
		/// What the place's entry (held as `entry`) and its parts read when the scene's slot table had
		/// removed `readAt` slots (kUnread: not read yet): while no slot was removed since and the place
		/// holds the same handle, they read the same, without a look in the table each step. After a
		/// removal the parts are found on the follower again (no kept one can have been freed before).
		static constexpr uint64_t kUnread = ~uint64_t{0}; ///< more removals than a table ever makes
		uint64_t readAt = kUnread;
		ObjectRef entry;
		GameObject* follower = nullptr;
		NewHumanScript* human = nullptr;
		NavAgent* agent = nullptr;
	};
	std::vector<FollowerParts> mFollowerParts;
	/// The horizontal length of each piece of the trail, entry k to entry k + 1 (the walk that places
	/// the single file measures thousands of them a step, the same every step), worked out as the
	/// walk does it, for the entries savedPositionsList held while its Rewrites() read mTrailStepsAt.
	PieceList<float> mTrailSteps;
	uint64_t mTrailStepsAt = 0;
	ObjectRef mainCamera;
	ObjectRef futureCollider;
	Vec3 cOPos{0.0f};
	Vec3 cORot{0.0f};
	int currentFrames = 0;
	int elapsedFrames = 0;
	bool isDestroyed = false;
	bool fightIsStarted = false;
	float loseTimer = 0.0f;
	float failTimer = 0.0f;
	float raycastTimer = rayCastTime;
	float rayGroundDistance = 0.0f;
	std::vector<ObjectRef> humansList;
	Vec2 savedMousePos{0.0f};
	float jumpTimer = 0.0f;
	std::vector<ObjectRef> zombiesList;
	/// The trail: kept whole for the run (the trace lists it), in pieces of the block pool.
	Vec3PieceList savedPositionsList;
	Vec3PieceList savedAnglesList;
	Vec3 prevPos{0.0f};
	std::vector<ObjectRef> snakesList;
	bool isWinRunning = false;
	Vec3 winPos{0.0f};
	bool isFirstTick = true;
	// Sound hook-up: the object tagged "SManager" and its manager.
	ObjectRef sManager;
	Ref<SManager> sM;
	// Presentation only (not reflected): what the content's event hooks are told.
	float aimTickFrom = 0.0f; ///< baseAngle at the last aim event of the drag
	bool isAirborne = false;  ///< a jump began and the ground was not touched since
	bool deathRaised = false; ///< a death cause has been raised

public:
	void Reflect(Fields& f) override;
	/// Refuses the tuning values that cannot work: a non-positive speed, turn rate, time scale near a
	/// zombie, idle re-roll time or fight blow time, and a blow of less than 1 (each would stop play for
	/// good or never end a run, a turn, a fall or a fight).
	void OnLoaded(LoadErrors& errors) override;
	/// The creation sequence.
	void Awake() override;
	/// The physics step.
	void FixedUpdate() override;
	/// Aiming and the direct launch.
	void Update() override;
	/// Camera placement.
	void LateUpdate() override;
	/// The contact rules, the same when a contact begins and while it lasts.
	void OnTriggerEnter(Collider& other) override;
	void OnTriggerStay(Collider& other) override;

	// Level flow and UI.
	/// Puts the level in play 0.03 s later (in the physics step that sees `startTimer` run out) and
	/// pulses the UI's play signal.
	void DoRestart();
	/// Takes the level out of play and cancels a pending start.
	void ResetPlayer();
	/// Puts the level in play at once.
	void StartTheTrain();
	/// Registers a zombie for the slow motion (no duplicate check).
	void WriteMe(ObjectRef tO);
	/// Plays sound `soundNumber` of the sound manager.
	void PlaySound(int soundNumber);

	// Motion.
	/// Switches the run animation and the running dust; does nothing if already in that state.
	void SetRun(bool isOn);
	/// The gap test ahead of the hero along `movingAngle`; jumps when the probe finds no ground.
	void CheckTheJump();
	/// Starts a jump if the hero is on the ground.
	void DoJump();

	// Followers and trail.
	/// The point `dB` units of horizontal trail behind `curPos` (only x and z of `curPos` are used):
	/// element 0 a world position, element 1 local Euler angles. `dB` <= 0 gives the origin and zero
	/// angles. Empty when the trail runs out before `dB` is covered (a figure then stays where it is).
	[[nodiscard]] std::optional<std::array<Vec3, 2>> FindPositionBehind(float dB, const Vec3& curPos) const;
	/// Each live crowd follower stops navigating and runs straight on along `baseAngle` at
	/// `heroSpeed`. The followers stay listed.
	void ReleaseFollowers();

	// Fight, win and fail. A fight needs the boss (tag "Enemy" with a NewHumanScript) whenever it
	// starts or a blow falls; the UI root and the level flow are used when present.
	/// Starts the exchange of blows with the boss; ignored during a fight and after the level ended.
	void StartTheFight();
	/// The level is lost: `gameState` 2, the fail screen `failCanvasTime` later. Ignored once the
	/// level has ended.
	void Fail();
	/// The level is won: `gameState` 3, the passed screen, restarts blocked for `winBlockTime`. Does
	/// not end the level or stop the hero.
	void Win();
	/// The finish was touched at `centerPos`: run onto it, stop the zombies, play sound 4, raise the
	/// stored level number and end the level.
	void FakeWin(const Vec3& centerPos);
	/// A fail trigger touched the ground: the hero dies and falls under gravity, its followers run on,
	/// and `Fail` follows `failTime` later. Runs even on a dead hero.
	void FakeFail();
	/// The hero dies where it stands; nothing on a dead hero.
	void SetDead();
	/// Stops every zombie still in play (at most once each).
	void SetZombiesStop();
	/// Makes every zombie still in play cheer (at most once each).
	void SetZombiesWin();

	// Aim and launch.
	/// Turns the hero (and `baseAngle`, `movingAngle`) to face `futureCollider`.
	void TurnToFutureCollider();

	/// What the launch's box sweep finds along a heading from where the hero stands now.
	struct LaunchSweep
	{
		/// The object hit (of the hit collider's body, or the collider's own), or null for no hit.
		GameObject* object = nullptr;
		/// Distance swept to the hit.
		float distance = 0.0f;
		/// The object hit is a person (carries NewHumanScript).
		bool isPerson = false;
		/// A launch along this heading would run to that person: hit at a distance above 0 with
		/// ground all the way.
		bool reachable = false;
	};
	/// The launch's query, changing nothing: the launch calls it with `baseAngle`, and the aim guide
	/// with the same to show where a release would send the hero.
	LaunchSweep SweepForLaunch(float heading) const;
	/// True while a release would launch (or start the arrow-mode turn): in play, standing, alive.
	bool CanAim() const { return isStarted && !isGameEnded && !isHeroMoving && !isAngleMoving && !isDestroyed; }

	// Ground and proximity queries.
	/// True if every sample 0.5 units apart on the horizontal line from `startPos` toward `endPos`
	/// (from `startPos` itself, the end excluded) has `groundMask` ground below it.
	bool GroundIsExists(const Vec3& startPos, const Vec3& endPos) const;
	/// Index in the crowd followers of the one nearest to the boss, or -1 when the living hero is
	/// nearer than every follower, or when there is no boss.
	int FindTheClosestOne();

	// Read access for the other subsystems and tests.
	bool IsDestroyed() const { return isDestroyed; }
	bool IsHeroMoving() const { return isHeroMoving; }
	bool FightIsStarted() const { return fightIsStarted; }
	float BaseAngle() const { return baseAngle; }
	/// Whether absorbing `person` would end the hero (numbers mode, a greater power): what the guide
	/// and the labels show ahead of the contact rule that decides it.
	bool WouldDieAbsorbing(const NewHumanScript& person) const;
	float MovingAngle() const { return movingAngle; }
	const std::vector<ObjectRef>& FollowHumansList() const { return followHumansList; }
	const std::vector<ObjectRef>& SnakesList() const { return snakesList; }
	const std::vector<ObjectRef>& ZombiesList() const { return zombiesList; }
	const Vec3PieceList& SavedPositionsList() const { return savedPositionsList; }
	const Vec3PieceList& SavedAnglesList() const { return savedAnglesList; }

private:
	// Physics-step pieces, in the order of the step.
	void WinRun(float dt);
	void FightExchange(float dt);
	/// Expiry of `failCanvasTimer`: the fail screen, then restarts blocked for `loseBlockTime`.
	void ShowFailScreen();
	void SteerCrowd();
	void SlowMotion();
	void MeasureGroundDistance(float dt);
	void MovingBranch(float dt);
	void IdleBranch(float dt);
	void UpdateTrail();
	/// The arrow-mode turn; ends in a launch.
	void ArrowTurn(float dt);
	/// The launch; `crowdAttack`: the direct launch from a release (not the arrow-mode turn).
	void Launch(bool crowdAttack);
	/// The rules applied to the other object of a trigger contact.
	void ApplyContactRules(GameObject& other);
	/// Recruits the waiting person `o` (whose component is `human`) in the way of the hero's mode.
	void Recruit(GameObject& o, NewHumanScript& human);
	/// `o` is listed in followHumansList (crowd mode).
	bool IsFollower(const GameObject& o) const;
	/// The running hero reached follower `o` (a launch aimed at it): it stops there and the people
	/// listed in humansList are made recruitable, without a second recruit.
	void StopOnFollower(GameObject& o, NewHumanScript& human);
	/// Every live entry of humansList but `o` is recruitable again and put back on the waiting layer;
	/// entries no longer live are dropped.
	void RefreshWaiting(const GameObject& o);
	/// The hero dies where it stands: `isDestroyed`, the death pose, no navigation agent.
	void DeathSteps();
	/// Destroys each live entry of `realHumanObjects` `deathTime` seconds from now.
	void DestroyRealHumansLater();
	/// Removes the player object's navigation agent, if it has one.
	void RemoveNavAgent();
	/// Starts (`on`) or stops the particle effect on `effect`; nothing when it is empty or has none.
	static void PlayParticles(const ObjectRef& effect, bool on);
	/// The boss, looked up again by its tag while `enemyObject` is empty; may be null.
	GameObject* Boss();
	/// Writes the player object's and the body's position.
	void PlaceAt(const Vec3& position);
	/// Downward ray against `groundMask`: the hit distance, or a negative value on a miss.
	float CastDown(const Vec3& origin, float maxDistance) const;
	/// The last direct child of `parent` tagged "Camera", or null.
	static GameObject* CameraMarkerOf(const GameObject& parent);
	void SetAnimFloat(const char* name, float value);
	void SetAnimBool(const char* name, bool value);
	/// Raises a game event (game/common/GameEvents.h) on the player object for the content's hooks.
	void RaiseEvent(EventId event);
	/// The first loss of the run: raises "death" and then `cause`; later ones raise nothing.
	void RaiseDeath(EventId cause);
	void SetAnimInt(const char* name, int value);
};

} // namespace lineup
