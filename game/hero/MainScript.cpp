// The hero's state, its creation sequence and the small operations of the level flow and the UI.
#include "game/hero/MainScript.h"

#include "engine/content/EventHooks.h"
#include "engine/content/LoadErrors.h"
#include "game/common/GameEvents.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/media/FollowCameraRig.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/Text.h"
#include "engine/physics/Rigidbody.h"
#include "game/common/TagLookup.h"
#include "game/common/Tags.h"
#include "game/level/LevelScript.h"
#include "game/presentation/CanvasScript.h"
#include "game/presentation/SManager.h"

#include <string>

namespace lineup {

// Refuses values that would leave a run, turn, fall or fight without an end. Each check adds its
// own error and carries on, so one load reports all the bad fields tested here.
void MainScript::OnLoaded(LoadErrors& errors)
{
	const auto positive = [&errors](const char* field, float value, const char* why) {
		// Written as a negation so that NaN, which fails every comparison, is reported as well.
		if (!(value > 0.0f))
			errors.AddField(field, "must be above 0 (" + std::string(why) + ")");
	};
	positive("heroSpeed", heroSpeed, "units per second the hero runs; without it no run reaches its target");
	positive("lowTimeValue", lowTimeValue, "the time scale near a zombie; at 0 no physics step runs again");
	positive("randomTime", randomTime, "seconds between idle variants");
	positive("fallingSpeed", fallingSpeed, "the fastest fall, units per second; without it a fall never ends");
	positive("angleSpeed", angleSpeed, "degrees per second of the turn before a run; without it the turn never ends");
	positive("humanAttackTime", humanAttackTime, "seconds before each blow of the hero's side; without it a fight never ends");
	positive("enemyAttackTime", enemyAttackTime, "seconds before each blow of the boss; without it a fight never ends");
	// An int below 1 is zero or negative, so such a blow would take nothing off or even add hit
	// points.
	if (bossAttack < 1)
		errors.AddField("bossAttack", "must be 1 or more (hit points per blow; without it a fight never ends)");
}

// The anim, rb and sM references are not listed: Awake derives them from animatorObject, the
// hero's own object and sManager.
void MainScript::Reflect(Fields& f)
{
	f("fallingSpeed", fallingSpeed);
	f("runNormalTime", runNormalTime);
	f("normalTimeDistance", normalTimeDistance);
	f("lowTimeDistance", lowTimeDistance);
	f("lowTimeValue", lowTimeValue);
	f("jumpSpeed", jumpSpeed);
	f("jumpCheckDistance", jumpCheckDistance);
	f.State("mouseIsPressed", mouseIsPressed);
	f("sensivity", sensivity);
	f("cameraIsFollow", cameraIsFollow);
	f("groundMask", groundMask);
	f("boxCastMask", boxCastMask);
	f.State("speedY", speedY);
	f.State("isGrounded", isGrounded);
	f("isNumbersMode", isNumbersMode);
	f("canvasNumber", canvasNumber);
	f("fightParticle", fightParticle);
	f("bossAttack", bossAttack);
	f("humanAttackTime", humanAttackTime);
	f("enemyAttackTime", enemyAttackTime);
	f.State("humanAttackTimer", humanAttackTimer);
	f.State("enemyAttackTimer", enemyAttackTimer);
	f("colliderObject", colliderObject);
	f("deathTime", deathTime);
	f("realHumanObjects", realHumanObjects);
	f.State("isAttackingEnemy", isAttackingEnemy);
	f("scaleObject", scaleObject);
	f.State("loseCameraObject", loseCameraObject);
	f("loseCameraSpeed", loseCameraSpeed);
	f.State("isLoseMoving", isLoseMoving);
	f("isArrowRotating", isArrowRotating);
	f("cameraSpeed", cameraSpeed);
	f.State("cameraIsMoving", cameraIsMoving);
	f("angleSpeed", angleSpeed);
	f.State("isAngleMoving", isAngleMoving);
	f("arrowObject", arrowObject);
	f("isCrowdMode", isCrowdMode);
	f.State("enemyObject", enemyObject);
	f.State("baseAngle", baseAngle);
	f.State("movingAngle", movingAngle);
	f("baseScale", baseScale);
	f("scaleForPower", scaleForPower);
	f("heroSpeed", heroSpeed);
	f("currentPower", currentPower);
	f("animatorObject", animatorObject);
	f("runParticle", runParticle);
	f.State("isRunning", isRunning);
	f("randomTime", randomTime);
	f.State("randomTimer", randomTimer);
	f("lookObject", lookObject);
	f.State("cinCam", cinCam);
	f("gameState", gameState);
	f.State("canvasObject", canvasObject);
	f("isStarted", isStarted);
	f("isGameEnded", isGameEnded);
	f.State("startTimer", startTimer);
	f.State("failCanvasTimer", failCanvasTimer);
	f.State("levelsObject", levelsObject);
	f("winBlockTime", winBlockTime);
	f("loseBlockTime", loseBlockTime);
	f.State("isHeroMoving", isHeroMoving);
	f.State("followHumansList", followHumansList);
	f.State("mainCamera", mainCamera);
	f.State("futureCollider", futureCollider);
	f.State("cOPos", cOPos);
	f.State("cORot", cORot);
	f.State("currentFrames", currentFrames);
	f.State("elapsedFrames", elapsedFrames);
	f.State("isDestroyed", isDestroyed);
	f.State("fightIsStarted", fightIsStarted);
	f.State("loseTimer", loseTimer);
	f.State("failTimer", failTimer);
	f.State("raycastTimer", raycastTimer);
	f.State("rayGroundDistance", rayGroundDistance);
	f.State("humansList", humansList);
	f.State("savedMousePos", savedMousePos);
	f.State("jumpTimer", jumpTimer);
	f.State("zombiesList", zombiesList);
	f.State("savedPositionsList", savedPositionsList);
	f.State("savedAnglesList", savedAnglesList);
	f.State("prevPos", prevPos);
	f.State("snakesList", snakesList);
	f.State("isWinRunning", isWinRunning);
	f.State("winPos", winPos);
	f.State("isFirstTick", isFirstTick);
	f.State("sManager", sManager);
}

// Fills in empty references, finds the level's shared objects by tag, and sets the starting state.
// The order matters in places: animatorObject gets its fallback before anim is read from it,
// sManager is found before sM, lookObject is settled before the camera rig is pointed at it, and
// levelsObject is found before the countdown test. Lookups that find nothing leave null
// references, which the later steps and methods check for.
void MainScript::Awake()
{
	GameObject& self = gameObject();
	Scene& s = scene();

	if (cameraIsFollow)
		cameraIsMoving = true;
	// Numbers mode wins when content switches on both modes.
	if (isNumbersMode)
		isCrowdMode = false;
	if (scaleObject == nullptr)
		scaleObject = ObjectRef(self);
	if (animatorObject == nullptr)
		animatorObject = ObjectRef(self);
	anim = Ref<Animator>(animatorObject->GetComponent<Animator>());
	rb = Ref<Rigidbody>(self.GetComponent<Rigidbody>());

	// The hero is created in the frame that destroys the previous level: only live objects count.
	mainCamera = ObjectRef(FindLiveWithTag(s, tags::MainCamera()));
	enemyObject = ObjectRef(FindLiveWithTag(s, tags::Enemy()));
	sManager = ObjectRef(FindLiveWithTag(s, tags::SManager()));
	// Cached once, so PlaySound needs no component lookup per sound; it stays null when there is
	// no manager object.
	sM = Ref<SManager>(sManager == nullptr ? nullptr : sManager->GetComponent<SManager>());
	canvasObject = ObjectRef(FindLiveWithTag(s, tags::Canvas()));
	levelsObject = ObjectRef(FindLiveWithTag(s, tags::LevelObject()));

	// A snapshot of the people alive at this moment; anyone created later is not added by this
	// step.
	s.ForEachWithTag(tags::Human(), [this](GameObject& human) {
		if (!human.IsDestroyed())
			humansList.push_back(ObjectRef(human));
	});

	// Without a separate look target the camera follows the hero itself.
	if (lookObject == nullptr)
		lookObject = ObjectRef(self);
	// The rig's tag comes from the project settings, unlike the fixed tags used for the other
	// lookups.
	GameObject* rig = FindLiveWithTag(s, Tag(world().project().cameraRigTag));
	cinCam = ObjectRef(rig);
	if (rig != nullptr)
		if (FollowCameraRig* follow = rig->GetComponent<FollowCameraRig>())
		{
			follow->SetFollow(lookObject.Get());
			follow->SetLookAt(lookObject.Get());
		}

	SetAnimFloat("PosY", 0.0f);
	// Starts with a full interval, since the first idle variant is already chosen on the next
	// line.
	randomTimer = randomTime;
	SetAnimInt("isRandom", world().random().Range(0, 5));

	baseAngle = self.transform().LocalEulerAngles().y;

	// Shows the starting strength at once, so the label does not keep its authored text until the
	// number first changes.
	if (isNumbersMode && canvasNumber != nullptr)
		if (Text* text = canvasNumber->GetComponent<Text>())
			text->SetText(std::to_string(currentPower));

	// The intro countdown runs only on the first level after the app started; without a level flow
	// there is no countdown to wait for.
	const LevelScript* flow = levelsObject == nullptr ? nullptr : levelsObject->GetComponent<LevelScript>();
	// The null test comes first, so a scene without a level flow takes this branch without reading
	// the timer. While the countdown is still above zero, the camera's target pose is not captured
	// here.
	if (flow == nullptr || flow->startLevelTimr <= 0.0f)
	{
		cameraIsMoving = true;
		currentFrames = 30;
		elapsedFrames = 0;
		// If the hero has no camera marker, cOPos and cORot keep the values they had.
		if (const GameObject* marker = CameraMarkerOf(self))
		{
			cOPos = marker->transform().Position();
			cORot = marker->transform().EulerAngles();
		}
	}

	// Room for a long level's trail (a minute and more of running at one entry a step), so a run
	// does not reallocate it as it grows.
	constexpr size_t kTrailRoom = 4096;
	// This only sets capacity: the lists stay empty and can still grow past it. At a step of 0.02
	// seconds, 4096 entries last about 82 seconds.
	savedPositionsList.reserve(kTrailRoom);
	savedAnglesList.reserve(kTrailRoom);
	mTrailSteps.reserve(kTrailRoom);
	// Every zombie that comes near stays listed for the run: room for a level's worth, so a
	// spawner's zombies do not grow the list in play.
	constexpr size_t kZombieRoom = 64;
	zombiesList.reserve(kZombieRoom);
	const Vec3 position = self.transform().Position();
	// The trail starts with the hero's own pose, so it is not empty when Awake ends. Position and
	// angles are pushed as a pair, which keeps equal indices in the two lists describing the same
	// moment.
	savedPositionsList.push_back(position);
	savedAnglesList.push_back(self.transform().LocalEulerAngles());
	// Taken from the pose just recorded, so the first comparison with prevPos does not see a jump
	// from a default position.
	prevPos = position;
}

// Arms the short start timer and tells the canvas to go to play. It does not set isStarted itself,
// and without a canvas only the timer is armed.
void MainScript::DoRestart()
{
	startTimer = 0.03f;
	if (canvasObject != nullptr)
		if (CanvasScript* canvas = canvasObject->GetComponent<CanvasScript>())
			canvas->GoPlay();
}

// Undoes both ways of starting: it clears the flag set by StartTheTrain and the timer armed by
// DoRestart, so no pending start is left behind.
void MainScript::ResetPlayer()
{
	isStarted = false;
	startTimer = 0.0f;
}

// Starts at once, with neither the timer nor the canvas step of DoRestart.
void MainScript::StartTheTrain()
{
	isStarted = true;
}

// Appends without looking for an existing entry, so a caller that must appear once has to call
// this once.
void MainScript::WriteMe(ObjectRef tO)
{
	zombiesList.push_back(tO);
}

void MainScript::RaiseEvent(EventId event)
{
	EventHooks::Raise(gameObject(), event);
}

// Reports a death at most once, as the general event followed by the cause. If a second cause
// arrives later, neither event is raised again, so listeners hear just the first cause.
void MainScript::RaiseDeath(EventId cause)
{
	if (deathRaised)
		return;
	// Set before the events go out, so a listener that leads back into this method returns at once
	// instead of raising them again.
	deathRaised = true;
	RaiseEvent(events::kDeath);
	RaiseEvent(cause);
}

// Does nothing in a scene without a sound manager, so callers need no check of their own.
void MainScript::PlaySound(int soundNumber)
{
	if (sM != nullptr)
		sM->PlayRealSound(soundNumber);
}

// An empty reference and an object without a ParticleSystem are both accepted quietly, which makes
// effects optional in content.
void MainScript::PlayParticles(const ObjectRef& effect, bool on)
{
	if (effect == nullptr)
		return;
	if (ParticleSystem* particles = effect->GetComponent<ParticleSystem>())
	{
		if (on)
			particles->Play();
		else
			particles->Stop();
	}
}

// Looks at direct children only, not deeper descendants. The loop does not stop at a match, so
// with two tagged children the later one is returned; with none the result is null.
GameObject* MainScript::CameraMarkerOf(const GameObject& parent)
{
	GameObject* marker = nullptr;
	for (const Transform* child : parent.transform().Children())
		if (child->Owner().CompareTag(tags::Camera()))
			marker = &child->Owner();
	return marker;
}

// This and the two setters below skip the write when no Animator was found, so a hero without one
// still runs through Awake and its other rules.
void MainScript::SetAnimFloat(const char* name, float value)
{
	if (anim != nullptr)
		anim->SetFloat(name, value);
}

void MainScript::SetAnimBool(const char* name, bool value)
{
	if (anim != nullptr)
		anim->SetBool(name, value);
}

void MainScript::SetAnimInt(const char* name, int value)
{
	if (anim != nullptr)
		anim->SetInteger(name, value);
}

} // namespace lineup
