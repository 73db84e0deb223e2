/*
 * Turns the first contact with a ground-tagged object into a single fail: the enter and stay
 * callbacks both feed ApplyContactRules, and isActive lets only one contact through.
 */
#include "game/crowd/LoseColliderScript.h"

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/common/TagLookup.h"
#include "game/common/Tags.h"
#include "game/hero/MainScript.h"

namespace lineup {

void LoseColliderScript::Reflect(Fields& f)
{
	f.State("pObject", pObject);
	f.State("isActive", isActive);
}

void LoseColliderScript::OnTriggerEnter(Collider& other)
{
	ApplyContactRules(other.gameObject());
}

void LoseColliderScript::OnTriggerStay(Collider& other)
{
	ApplyContactRules(other.gameObject());
}

void LoseColliderScript::ApplyContactRules(GameObject& other)
{
	if (!other.CompareTag(tags::Ground()) || !isActive)
		return;
	// Cleared before the player lookup, so the trigger is spent even when no live player or
	// MainScript is found.
	isActive = false;
	pObject = ObjectRef(FindLiveWithTag(scene(), tags::Ball()));
	if (pObject == nullptr)
		return;
	if (MainScript* hero = pObject->GetComponent<MainScript>())
		hero->FakeFail();
}

} // namespace lineup
