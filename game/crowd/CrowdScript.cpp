/*
 * Trades a following group for one zombie. Both trigger callbacks lead to the same rule, so a
 * group that starts following while already touching a zombie still trades on the next lasting
 * contact. The material name is resolved once at load and carried over to clones.
 */
#include "game/crowd/CrowdScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/core/Scene.h"
#include "engine/media/MaterialLibrary.h"
#include "engine/physics/Collider.h"
#include "game/common/Tags.h"
#include "game/crowd/EnemyScript.h"

namespace lineup {

void CrowdScript::Reflect(Fields& f)
{
	f("materialObject", materialObject);
	f("collectedMaterial", collectedMaterial);
	f("crowdObject", crowdObject);
	f.State("isActive", isActive);
	f("isFollowing", isFollowing);
}

void CrowdScript::OnLoaded(LoadErrors& errors)
{
	mCollectedMaterial = MaterialLibrary::Lookup(errors, "collectedMaterial", collectedMaterial);
}

void CrowdScript::OnCloned(const Component& source)
{
	// The resolved pointer is not a reflected field, so the clone takes it straight from its
	// source.
	mCollectedMaterial = static_cast<const CrowdScript&>(source).mCollectedMaterial;
}

void CrowdScript::OnTriggerEnter(Collider& other)
{
	ApplyContactRules(other.gameObject());
}

void CrowdScript::OnTriggerStay(Collider& other)
{
	ApplyContactRules(other.gameObject());
}

void CrowdScript::ApplyContactRules(GameObject& other)
{
	if (!other.CompareTag(tags::Zombie()))
		return;
	// A zombie destroyed earlier in this step no longer has components, so it is not traded twice.
	const EnemyScript* zombie = other.GetComponent<EnemyScript>();
	// A dying zombie stays in the scene for its deathTime with isActive cleared; it must not use
	// up a group.
	if (zombie == nullptr || !zombie->isActive || !isFollowing || !isActive)
		return;
	// Cleared before the destruction, so a second zombie touched in the same step is not taken as
	// well.
	isActive = false;
	scene().Destroy(other);
	scene().Destroy(gameObject());
}

} // namespace lineup
