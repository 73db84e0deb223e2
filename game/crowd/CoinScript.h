#pragma once
// A pickup that vanishes when the player object touches it. It keeps no count.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace lineup {

class Collider;

/// On a trigger volume. The first contact with the player object (tag "Ball") hides the mesh
/// renderer of `rendererObject`, plays `particleObject` and removes the object 3.5 s later; a
/// lasting contact has no rule of its own. The pickup raises "pickup" for the object's EventHooks
/// (a ruby's "pickup: LevelScript.CollectTheRuby").
class CoinScript : public Component
{
public:
	/// Seconds from pickup to removal, so the particle effect can finish.
	static constexpr float kRemoveDelay = 3.5f;

	/// Object whose MeshRenderer is hidden on pickup; empty means this object.
	ObjectRef rendererObject;
	/// Particle effect played on pickup; may be empty.
	ObjectRef particleObject;

	void Reflect(Fields& f) override;
	void Awake() override;
	void OnTriggerEnter(Collider& other) override;

	/// Not yet picked up.
	bool IsActive() const { return isActive; }

private:
	bool isActive = true;
};

} // namespace lineup
