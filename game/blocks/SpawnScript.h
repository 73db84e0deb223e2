#pragma once
// A scheduled spawner: a looping list of bursts of units and waits, run while the hero plays.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <vector>

namespace lineup {

/// Action k creates `unitsNumbersArray`[k] units of `unitToSpawn` (0: a pure wait), one per
/// `unitSpawnTime`, then waits `unitsTimersArray`[k] seconds and goes on to action k + 1, back to 0
/// after the last. A wait of 0 or less stops the schedule for good. A `startDelay` above 0.01 stands
/// for the wait of action 0, so the first action run after it is action 1. Every timer holds while
/// the hero (tag "Ball") has not started or has ended its run, or is missing.
///
/// Units appear at the world position of `placeOfSpawn` with no rotation, hung into the top object
/// of the spawner's hierarchy (the level instance) so that they go away with the level; a spawner
/// that is itself a root makes root units.
///
/// Content contract (checked at load): at least one action, a wait for every action, no negative
/// counts, and a unit template when any action creates units.
class SpawnScript : public Component
{
public:
	/// Threshold below which `startDelay` means no wait, seconds.
	static constexpr float kNoDelay = 0.01f;

	/// Wait before the schedule starts, seconds; 0.01 or less means none.
	float startDelay = 0.0f;
	/// The unit every burst creates.
	TemplateRef unitToSpawn;
	/// Spawn point; empty means the spawner itself.
	ObjectRef placeOfSpawn;
	/// Interval between the units of one burst, seconds.
	float unitSpawnTime = 0.05f;
private:
	float unitSpawnTimer = 0.0f;
public:
	/// Per action: units to create (0 = a pure wait).
	std::vector<int> unitsNumbersArray;
	/// Per action: the wait after it, seconds; indexed like `unitsNumbersArray`.
	std::vector<float> unitsTimersArray;
private:
	int currentAction = 0;
	float delayTimer = 0.0f;
	ObjectRef pObject;
	int unitsToSpawn = 0;

public:
	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Awake() override;
	void Start() override;
	void FixedUpdate() override;

	/// Loads the action at `currentAction`: a burst of its units, or its wait.
	void SetNextAction();
	/// Creates one unit of the running burst; after the last one the action's wait begins.
	void SpawnTheUnit();

	int CurrentAction() const { return currentAction; }
	float DelayTimer() const { return delayTimer; }
	int UnitsToSpawn() const { return unitsToSpawn; }
};

} // namespace lineup
