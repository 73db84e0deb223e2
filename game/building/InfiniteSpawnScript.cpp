/*
 * Spawns cubes on a timer, up to a limit on how many exist. Awake loads the timer with the start
 * delay and reserves room; FixedUpdate counts it down during a run, prunes cubesList, and then
 * creates one cube if there is space. lastGeneratedCube carries the stacking position from one
 * spawn to the next.
 */
#include "game/building/InfiniteSpawnScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/common/HeroRun.h"
#include "game/common/SpawnRoom.h"
#include "game/common/TagLookup.h"
#include "game/common/Tags.h"

#include <algorithm>

namespace lineup {

void InfiniteSpawnScript::Reflect(Fields& f)
{
	f("maxCubes", maxCubes);
	f("isWorm", isWorm);
	f("startDelay", startDelay);
	f("deltaY", deltaY);
	f("cubeGenerationTime", cubeGenerationTime);
	f.State("cubeGenerationTimer", cubeGenerationTimer);
	f("growingCubes", growingCubes);
	f.State("lastGeneratedCube", lastGeneratedCube);
	f.State("pObject", pObject);
	f.State("cubesList", cubesList);
}

void InfiniteSpawnScript::OnLoaded(LoadErrors& errors)
{
	if (growingCubes.empty())
		errors.AddField("growingCubes", "needs at least one cube template");
	for (size_t i = 0; i < growingCubes.size(); ++i)
		if (!growingCubes[i])
			errors.AddField("growingCubes[" + std::to_string(i) + "]", "must name a cube template");
}

void InfiniteSpawnScript::Awake()
{
	// A negative maxCubes is raised to 0 first, because converted to size_t it would become a huge
	// reservation.
	cubeGenerationTimer = startDelay;
	// At most maxCubes of its cubes exist at once: room for them now, not while they are made.
	const size_t most = static_cast<size_t>(std::max(maxCubes, 0));
	cubesList.reserve(most);
	ReserveSpawns(world(), growingCubes, most);
}

void InfiniteSpawnScript::Start()
{
	pObject = ObjectRef(FindLiveWithTag(scene(), tags::Ball()));
}

void InfiniteSpawnScript::FixedUpdate()
{
	if (!HeroRunIsOn(FindAgainWhileEmpty(pObject, scene(), tags::Ball())))
		return;
	cubeGenerationTimer -= world().time().DeltaTime();
	if (cubeGenerationTimer > 0.0f)
		return;
	cubeGenerationTimer = cubeGenerationTime;
	// Destroyed cubes must leave the list before the limit is tested, or they would go on taking
	// up places.
	ClearTheList();
	if (static_cast<int>(cubesList.size()) >= maxCubes || growingCubes.empty())
		return;
	const TemplateRef& t = growingCubes[static_cast<size_t>(world().random().Range(0, static_cast<int>(growingCubes.size())))];
	if (!t)
		return;
	const Vec3 own = transform().Position();
	const GameObject* last = lastGeneratedCube.Get();
	// The height is taken from where the last cube is now, not where it was made: with deltaY 2
	// and that cube at height 5, the new one starts at 7. In worm mode lastGeneratedCube is not
	// set here, which selects the own position.
	const Vec3 at = last == nullptr ? own : Vec3(own.x, last->transform().Position().y + deltaY, own.z);
	GameObject& cube = scene().Instantiate(*t.tmpl, at, kIdentityQuat);
	cubesList.push_back(ObjectRef(cube));
	if (!isWorm)
		lastGeneratedCube = ObjectRef(cube);
	if (cube.transform().Position().y < 0.0f)
		cube.transform().SetPosition(own);
}

void InfiniteSpawnScript::ClearTheList()
{
	std::erase_if(cubesList, [](const ObjectRef& cube) { return cube == nullptr; });
}

void InfiniteSpawnScript::OnDestroy()
{
	for (const ObjectRef& cube : cubesList)
		if (GameObject* o = cube.Get())
			scene().Destroy(*o);
}

} // namespace lineup
