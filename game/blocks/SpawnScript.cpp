/*
 * Runs a looping schedule of unit bursts and waits. Awake loads the first action or the start
 * delay, and FixedUpdate then works on one thing at a time: the running burst first, and the wait
 * only when no units are left to create. SpawnTheUnit starts the wait after the last unit, and the
 * end of that wait advances `currentAction` and calls SetNextAction.
 */
#include "game/blocks/SpawnScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/common/Hierarchy.h"
#include "game/common/HeroRun.h"
#include "game/common/SpawnRoom.h"
#include "game/common/TagLookup.h"
#include "game/common/Tags.h"

#include <algorithm>
#include <string>

namespace lineup {

void SpawnScript::Reflect(Fields& f)
{
	f("startDelay", startDelay);
	f("unitToSpawn", unitToSpawn);
	f("placeOfSpawn", placeOfSpawn);
	f("unitSpawnTime", unitSpawnTime);
	f.State("unitSpawnTimer", unitSpawnTimer);
	f("unitsNumbersArray", unitsNumbersArray);
	f("unitsTimersArray", unitsTimersArray);
	f.State("currentAction", currentAction);
	f.State("delayTimer", delayTimer);
	f.State("pObject", pObject);
	f.State("unitsToSpawn", unitsToSpawn);
}

void SpawnScript::OnLoaded(LoadErrors& errors)
{
	if (unitsNumbersArray.empty())
		errors.AddField("unitsNumbersArray", "needs at least one action");
	if (unitsTimersArray.size() < unitsNumbersArray.size())
		errors.AddField("unitsTimersArray", "needs a wait for every action (" + std::to_string(unitsNumbersArray.size()) + ")");
	bool spawns = false;
	for (size_t i = 0; i < unitsNumbersArray.size(); ++i)
	{
		if (unitsNumbersArray[i] < 0)
			errors.AddField("unitsNumbersArray[" + std::to_string(i) + "]", "a number of units must not be negative");
		spawns = spawns || unitsNumbersArray[i] > 0;
	}
	if (spawns && !unitToSpawn)
		errors.AddField("unitToSpawn", "must name the unit template (an action creates units)");
}

void SpawnScript::Awake()
{
	// Room for one round of the schedule's units now, not while they are made.
	size_t round = 0;
	// Negative counts become 0 before the cast, since -1 as `size_t` would be a huge number.
	for (const int n : unitsNumbersArray)
		round += static_cast<size_t>(std::max(n, 0));
	ReserveSpawns(world(), {unitToSpawn}, round);
	if (placeOfSpawn == nullptr)
		placeOfSpawn = ObjectRef(gameObject());
	if (startDelay > kNoDelay)
		delayTimer = startDelay;
	else
		SetNextAction();
}

void SpawnScript::Start()
{
	pObject = ObjectRef(FindLiveWithTag(scene(), tags::Ball()));
}

void SpawnScript::FixedUpdate()
{
	// Returning before any timer is touched is what holds the schedule while no run is on.
	if (!HeroRunIsOn(FindAgainWhileEmpty(pObject, scene(), tags::Ball())))
		return;
	const float d = world().time().DeltaTime();
	if (unitsToSpawn >= 1)
	{
		// At most one unit appears per step. With an interval of 0.05 and steps of 0.02, the timer
		// goes 0.03, 0.01, -0.01, so the next unit comes on the third step.
		if (unitSpawnTimer > 0.0f)
		{
			unitSpawnTimer -= d;
			if (unitSpawnTimer > 0.0f)
				return;
		}
		SpawnTheUnit();
		return;
	}
	if (delayTimer > 0.0f)
	{
		delayTimer -= d;
		if (delayTimer <= 0.0f)
		{
			++currentAction;
			if (currentAction >= static_cast<int>(unitsNumbersArray.size()))
				currentAction = 0;
			SetNextAction();
		}
	}
}

void SpawnScript::SetNextAction()
{
	if (currentAction < 0 || currentAction >= static_cast<int>(unitsNumbersArray.size()))
		return;
	const int n = unitsNumbersArray[static_cast<size_t>(currentAction)];
	if (n != 0)
		unitsToSpawn = n;
	else if (currentAction < static_cast<int>(unitsTimersArray.size()))
		delayTimer = unitsTimersArray[static_cast<size_t>(currentAction)];
}

void SpawnScript::SpawnTheUnit()
{
	if (unitToSpawn)
	{
		const GameObject* at = placeOfSpawn.Get();
		const Vec3 position = at == nullptr ? transform().Position() : at->transform().Position();
		scene().Instantiate(*unitToSpawn.tmpl, position, kIdentityQuat, OwningRoot(gameObject()));
	}
	--unitsToSpawn;
	// `currentAction` stays put until the wait ends. Counts {2, 0} with waits {1, 3} give two
	// units, 1 second, then 3 seconds, then action 0 again.
	if (unitsToSpawn <= 0)
	{
		if (currentAction >= 0 && currentAction < static_cast<int>(unitsTimersArray.size()))
			delayTimer = unitsTimersArray[static_cast<size_t>(currentAction)];
	}
	else
		unitSpawnTimer = unitSpawnTime;
}

} // namespace lineup
