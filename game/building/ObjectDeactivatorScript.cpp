/*
 * Draws a pass distance at creation, looks the player up at the start, then compares world z
 * values each physics step and asks the scene to destroy the object once the player is far enough
 * ahead.
 */
#include "game/building/ObjectDeactivatorScript.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/common/TagLookup.h"
#include "game/common/Tags.h"

namespace lineup {

void ObjectDeactivatorScript::Reflect(Fields& f)
{
	f("destroyMinDistance", destroyMinDistance);
	f("destroyMaxDistance", destroyMaxDistance);
	f.State("destroyDistance", destroyDistance);
	f.State("pObject", pObject);
}

void ObjectDeactivatorScript::Awake()
{
	destroyDistance = world().random().Range(destroyMinDistance, destroyMaxDistance);
}

void ObjectDeactivatorScript::Start()
{
	pObject = ObjectRef(FindLiveWithTag(scene(), tags::Ball()));
}

void ObjectDeactivatorScript::FixedUpdate()
{
	const GameObject* player = FindAgainWhileEmpty(pObject, scene(), tags::Ball());
	if (player == nullptr)
		return;
	// The difference is signed, so a player still behind never triggers it. With a distance of 52
	// and the object at z 100, it goes once the player is beyond 152.
	if (player->transform().Position().z - transform().Position().z > destroyDistance)
		scene().Destroy(gameObject());
}

} // namespace lineup
