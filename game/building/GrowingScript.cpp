/*
 * Keeps a set of spots filled with randomly chosen cubes. Awake fills two lists parallel to the
 * spots, the current cube and its timer, and FixedUpdate walks both by the same index while a run
 * is on. Both paths create cubes through Grow, and OnDestroy removes the cubes still listed.
 */
#include "game/building/GrowingScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/blocks/ObjectScript.h"
#include "game/common/HeroRun.h"
#include "game/common/TagLookup.h"
#include "game/common/Tags.h"

namespace lineup {

void GrowingScript::Reflect(Fields& f)
{
	f("fullRegrowTime", fullRegrowTime);
	f("growingCubes", growingCubes);
	f("allGrowingPositions", allGrowingPositions);
	f.State("growedCubesList", growedCubesList);
	f.State("growedTimersList", growedTimersList);
	f.State("pObject", pObject);
}

void GrowingScript::OnLoaded(LoadErrors& errors)
{
	if (growingCubes.empty())
		errors.AddField("growingCubes", "needs at least one cube template");
	for (size_t i = 0; i < growingCubes.size(); ++i)
	{
		const std::string field = "growingCubes[" + std::to_string(i) + "]";
		if (!growingCubes[i])
			errors.AddField(field, "must name a cube template");
		else if (growingCubes[i].tmpl->Root().GetComponent<ObjectScript>() == nullptr)
			errors.AddField(field, "template \"" + growingCubes[i].tmpl->Name() + "\" has no ObjectScript on its root (a spot regrows when its block is no longer alive)");
	}
	for (size_t i = 0; i < allGrowingPositions.size(); ++i)
		if (allGrowingPositions[i] == nullptr)
			errors.AddField("allGrowingPositions[" + std::to_string(i) + "]", "must name a spot object");
}

// Returns an empty reference when the spot or the chosen template is missing. The caller stores it
// like a cube, so the lists keep their length.
ObjectRef GrowingScript::Grow(size_t spot)
{
	const GameObject* place = allGrowingPositions[spot].Get();
	if (place == nullptr || growingCubes.empty())
		return ObjectRef();
	const TemplateRef& t = growingCubes[static_cast<size_t>(world().random().Range(0, static_cast<int>(growingCubes.size())))];
	if (!t)
		return ObjectRef();
	return ObjectRef(scene().Instantiate(*t.tmpl, place->transform().Position(), kIdentityQuat));
}

void GrowingScript::Awake()
{
	for (size_t i = 0; i < allGrowingPositions.size(); ++i)
	{
		growedCubesList.push_back(Grow(i));
		growedTimersList.push_back(fullRegrowTime);
	}
}

void GrowingScript::Start()
{
	pObject = ObjectRef(FindLiveWithTag(scene(), tags::Ball()));
}

void GrowingScript::FixedUpdate()
{
	if (!HeroRunIsOn(FindAgainWhileEmpty(pObject, scene(), tags::Ball())))
		return;
	const float d = world().time().DeltaTime();
	for (size_t i = 0; i < growedCubesList.size(); ++i)
	{
		// An empty reference, or a cube without an ObjectScript, counts as broken and lets the
		// timer run.
		if (const GameObject* cube = growedCubesList[i].Get())
			if (const ObjectScript* block = cube->GetComponent<ObjectScript>(); block != nullptr && block->isAlive)
				continue;
		growedTimersList[i] -= d;
		if (growedTimersList[i] <= 0.0f)
		{
			// The timer restarts in full and drops any overshoot: a timer at -0.01 goes back to
			// 10, not 9.99. It also restarts when Grow makes nothing, so the next attempt comes a
			// full period later.
			growedTimersList[i] = fullRegrowTime;
			growedCubesList[i] = Grow(i);
		}
	}
}

void GrowingScript::OnDestroy()
{
	for (const ObjectRef& cube : growedCubesList)
		if (GameObject* o = cube.Get())
			scene().Destroy(*o);
}

} // namespace lineup
