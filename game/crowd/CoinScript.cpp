/*
 * Runs a one-time pickup. Awake settles which object holds the mesh, and the trigger callback does
 * the rest, with isActive as its latch.
 */
#include "game/crowd/CoinScript.h"

#include "engine/content/EventHooks.h"
#include "engine/core/Scene.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "game/common/Tags.h"

namespace lineup {

void CoinScript::Reflect(Fields& f)
{
	f.State("isActive", isActive);
	f("rendererObject", rendererObject);
	f("particleObject", particleObject);
}

void CoinScript::Awake()
{
	if (rendererObject == nullptr)
		rendererObject = ObjectRef(gameObject());
}

void CoinScript::OnTriggerEnter(Collider& other)
{
	if (!isActive || !other.gameObject().CompareTag(tags::Ball()))
		return;
	// Cleared first because the object stays in the scene for another 3.5 seconds, and the player
	// entering again in that time must not count as a second pickup.
	isActive = false;
	if (MeshRenderer* r = rendererObject->GetComponent<MeshRenderer>())
		r->Show(false);
	if (particleObject != nullptr)
		if (ParticleSystem* ps = particleObject->GetComponent<ParticleSystem>())
			ps->Play();
	scene().Destroy(gameObject(), kRemoveDelay);
	EventHooks::Raise(gameObject(), kEventPickup);
}

} // namespace lineup
