/*
 * Watches a level being played and settles how it ended: won or lost, why, with how many launches
 * and recruits, and how near danger came. AfterFrame is meant to run after each world frame,
 * because it finds launches, recruits and death by comparing the hero with what it stored at the
 * call before. It asks ReasonOfDeath on the frame of death, and MeasureDanger while the run is
 * live. Once result has left Playing, neither AfterFrame nor TimeOut changes anything, so the
 * first verdict stands.
 */
#include "app/common/LevelOutcome.h"

#include "app/common/BotView.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/common/Heading.h"
#include "game/common/Tags.h"
#include "game/crowd/EnemyScript.h"
#include "game/crowd/LoseColliderScript.h"
#include "game/crowd/NewHumanScript.h"
#include "game/hero/MainScript.h"

#include <algorithm>
#include <cmath>

namespace lineup {

namespace {

// Tags and scripts are looked up on the body's object, not on the collider's; a collider without a
// body stands for itself.
GameObject* BodyObjectOf(Collider* c)
{
	if (c == nullptr)
		return nullptr;
	GameObject* body = c->AttachedBodyObject();
	return body != nullptr ? body : &c->gameObject();
}

} // namespace

// Goes from the surest evidence to the weakest: a fight, a fired trigger, the last contacts, then
// what is close by. The first match wins, so the order decides the answer.
std::string LevelOutcome::ReasonOfDeath(World& world, const MainScript& hero) const
{
	// mWasFighting still holds the previous frame's state here, so a fight that ended on the frame
	// of death counts.
	if (mWasFighting || hero.FightIsStarted())
		return loss::kFight;
	Scene& scene = world.scene();
	for (const GameObject* o : scene.Objects())
		if (o != nullptr && !o->IsDestroyed())
			if (const LoseColliderScript* trigger = o->GetComponent<LoseColliderScript>(); trigger != nullptr && !trigger->IsActive())
				return loss::kFailTrigger;

	// What the hero touched in the last physics step.
	const GameObject& self = hero.gameObject();
	// Only remembered, not returned, so that a hazard or zombie later in the contact list takes
	// precedence.
	bool touchedStronger = false;
	for (const TriggerContact& c : world.physics().Contacts())
	{
		GameObject* a = BodyObjectOf(c.a);
		GameObject* b = BodyObjectOf(c.b);
		// The hero can be on either side of a contact; contacts without it are skipped.
		GameObject* other = a == &self ? b : b == &self ? a : nullptr;
		if (other == nullptr)
			continue;
		if (other->CompareTag(tags::BadObject()))
			return loss::kHazard;
		if (other->CompareTag(tags::Zombie()))
			return loss::kZombie;
		if (other->CompareTag(tags::Human()) && hero.isNumbersMode)
			if (const NewHumanScript* person = other->GetComponent<NewHumanScript>(); person != nullptr && person->power > hero.currentPower)
				touchedStronger = true;
	}
	if (touchedStronger)
		return loss::kStronger;

	// Nothing in the contacts (the step that killed was not the last one): what stands next to it.
	const Vec3 at = hero.transform().Position();
	// 1.2 is twice the distance of 0.6 at which MeasureDanger counts hero and zombie as touching.
	for (const GameObject* z : scene.FindAllWithTag(tags::Zombie()))
		if (HorizontalDistance(z->transform().Position(), at) < 1.2f)
			return loss::kZombie;
	for (const GameObject* h : scene.FindAllWithTag(tags::BadObject()))
		if (const std::optional<SeenBox> box = BoxOf(*h); box && box->Overlaps(at + Vec3(0.0f, 0.5f, 0.0f), Vec3(0.6f, 0.8f, 0.6f)))
			return loss::kHazard;
	return loss::kDeath;
}

void LevelOutcome::MeasureDanger(World& world, const MainScript& hero)
{
	// The hero's contact box as the bot's view gives it: about 0.3 either side of its feet.
	constexpr float kHeroHalf = 0.3f;
	constexpr float kHeight = 1.5f;
	const Vec3 at = hero.transform().Position();
	// Overlaps count as 0. A negative gap must not be stored, because a closestDanger below 0
	// means nothing has been measured yet.
	auto consider = [&](float gap) {
		gap = std::max(gap, 0.0f);
		if (closestDanger < 0.0f || gap < closestDanger)
			closestDanger = gap;
	};
	world.scene().ForEachWithTag(tags::BadObject(), [&](GameObject& h) {
		if (h.IsDestroyed() || !h.ActiveInHierarchy())
			return;
		// Skips boxes that start more than 1.5 above the hero's position or end more than 0.5
		// below it: with the hero at height 0, a box from 2 to 3 is left out.
		const std::optional<SeenBox> box = BoxOf(h);
		if (!box || box->center.y - box->halfExtents.y > at.y + kHeight || box->center.y + box->halfExtents.y < at.y - 0.5f)
			return;
		// Gap between facing sides: a centre 2 away with half extent 0.5 leaves 2 - 0.5 - 0.3 =
		// 1.2.
		const float dx = std::abs(box->center.x - at.x) - box->halfExtents.x - kHeroHalf;
		const float dz = std::abs(box->center.z - at.z) - box->halfExtents.z - kHeroHalf;
		// Apart on both axes, the nearest points are corners: 0.3 and 0.4 give 0.5. Otherwise the
		// larger value is the gap, and it is negative only when the boxes overlap.
		consider(dx > 0.0f && dz > 0.0f ? std::sqrt(dx * dx + dz * dz) : std::max(dx, dz));
	});
	world.scene().ForEachWithTag(tags::Zombie(), [&](GameObject& z) {
		const EnemyScript* zombie = z.GetComponent<EnemyScript>();
		if (z.IsDestroyed() || !z.ActiveInHierarchy() || zombie == nullptr || !zombie->isActive)
			return;
		const Vec3 p = z.transform().Position();
		if (std::abs(p.y - at.y) < kHeight)
			consider(HorizontalDistance(p, at) - 2.0f * kHeroHalf);
	});
}

void LevelOutcome::AfterFrame(World& world, int64_t frame)
{
	if (result != Result::Playing)
		return;
	GameObject* ball = world.scene().FindWithTag(tags::Ball());
	MainScript* hero = ball == nullptr ? nullptr : ball->GetComponent<MainScript>();
	if (hero == nullptr)
		return;
	// The first frame with a hero fixes who is followed: people who appear later are not tracked,
	// and frames with another ball object are ignored.
	if (!mSeen)
	{
		mSeen = true;
		mHero = ObjectRef(ball);
		mPower = hero->currentPower;
		for (GameObject* o : world.scene().FindAllWithTag(tags::Human()))
			mPeople.push_back({ObjectRef(o)});
	}
	else if (mHero != ball)
		return;

	if (startFrame < 0 && hero->isStarted)
		startFrame = frame;
	// Counts changes from still to moving, so one long roll is a single launch.
	const bool moving = hero->IsHeroMoving();
	if (moving && !mWasMoving)
		++launches;
	mWasMoving = moving;
	const bool recruited = hero->currentPower > mPower;
	for (Person& p : mPeople)
	{
		const NewHumanScript* person = p.object == nullptr || p.object->IsDestroyed() ? nullptr : p.object->GetComponent<NewHumanScript>();
		if (person != nullptr && person->IsOutOfPlay())
			p.outOfPlay = true;
		// The one taken in this frame is the only person left out of the refresh that re-enables every
		// other one, or it was absorbed and is gone.
		if (recruited && !p.recruited)
		{
			// A person who is gone counts as recruited unless seen out of play before; one still
			// there must be inactive yet not out of play.
			p.recruited = person == nullptr ? !p.outOfPlay : !person->isActive && !person->IsOutOfPlay();
			if (p.recruited)
				recruitOrder.push_back({p.object == nullptr ? std::string() : p.object->Name(), p.lastSeen, frame});
		}
		// Runs after the recruit check, so recruitOrder gets the position from the frame before
		// the recruiting.
		if (person != nullptr && !p.recruited)
			p.lastSeen = person->transform().Position();
	}
	recruits = static_cast<int>(std::count_if(mPeople.begin(), mPeople.end(), [](const Person& p) { return p.recruited; }));
	// Updated after the loop, or the same rise in power would count again next frame.
	mPower = hero->currentPower;

	if (hero->isStarted && !hero->IsDestroyed() && !hero->isGameEnded)
		MeasureDanger(world, *hero);
	// Must come before mWasDead and mWasFighting are updated below, since both this test and
	// ReasonOfDeath need the previous frame's values.
	if (hero->IsDestroyed() && !mWasDead)
		reason = ReasonOfDeath(world, *hero);
	mWasDead = hero->IsDestroyed();
	mWasFighting = hero->FightIsStarted();

	if (hero->gameState == 2)
	{
		result = Result::Lost;
		// No death was seen before the loss, so it is put down to a fall.
		if (reason.empty())
			reason = loss::kFall;
		return;
	}
	// The finish sets the level's end; a won fight alone shows the win but the run goes on.
	if (hero->isGameEnded && !hero->IsDestroyed() && finishFrame < 0)
		finishFrame = frame;
	// Without a finish frame this state only notes the won fight, and later frames can still bring
	// the win. A win clears any reason noted earlier.
	if (hero->gameState == 3)
	{
		if (finishFrame >= 0)
		{
			result = Result::Won;
			reason.clear();
		}
		else
			wonFight = true;
	}
}

void LevelOutcome::TimeOut()
{
	if (result != Result::Playing)
		return;
	result = Result::Lost;
	// Tells a run that won its fight but never reached the finish from one that simply ran out of
	// time.
	reason = wonFight ? loss::kFightWithoutFinish : loss::kTimeout;
}

} // namespace lineup
