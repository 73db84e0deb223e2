/*
 * Creates a list of units once, as siblings of the object tagged by tags::Ball(). FixedUpdate
 * finds that object after a short delay and keeps it in pObject, and CreateUnit reads its parent
 * from there. The isAlive flag makes hatching happen a single time.
 */
#include "game/blocks/EggScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/common/Heading.h"
#include "game/common/TagLookup.h"
#include "game/common/Tags.h"

#include <string>

namespace lineup {

void EggScript::Reflect(Fields& f)
{
	f("createdUnits", createdUnits);
	f.State("isAlive", isAlive);
	f.State("pObject", pObject);
	f.State("awakeTimer", awakeTimer);
}

void EggScript::OnLoaded(LoadErrors& errors)
{
	for (size_t i = 0; i < createdUnits.size(); ++i)
		if (!createdUnits[i])
			errors.AddField("createdUnits[" + std::to_string(i) + "]", "must name a unit template");
}

void EggScript::FixedUpdate()
{
	if (TickCountdown(awakeTimer, world().time().DeltaTime()))
		pObject = ObjectRef(FindLiveWithTag(scene(), tags::Ball()));
}

void EggScript::CreateUnit()
{
	if (!isAlive)
		return;
	// Cleared before any unit is created, so a nested call would return early.
	isAlive = false;
	const GameObject* player = FindAgainWhileEmpty(pObject, scene(), tags::Ball());
	GameObject* parent = player == nullptr ? nullptr : player->Parent();
	const Vec3 at = transform().Position();
	// An empty entry is skipped and the remaining units are still created.
	for (const TemplateRef& unit : createdUnits)
		if (unit)
			scene().Instantiate(*unit.tmpl, at, kIdentityQuat, parent);
}

} // namespace lineup
