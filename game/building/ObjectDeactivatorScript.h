#pragma once
// Removes its object once the player has run past it by a distance drawn at creation.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace lineup {

/// The distance is drawn once, uniformly in [`destroyMinDistance`, `destroyMaxDistance`]. Each physics
/// step, when the player's world z exceeds the object's by more than it, the object is destroyed at the
/// end of the frame. An object the player never passes stays; without a player nothing happens. Runs
/// whatever the game state.
class ObjectDeactivatorScript : public Component
{
public:
	/// Lower bound of the pass distance, scene units.
	float destroyMinDistance = 50.0f;
	/// Upper bound of the pass distance, scene units.
	float destroyMaxDistance = 55.0f;
private:
	float destroyDistance = 0.0f;
	ObjectRef pObject;

public:
	void Reflect(Fields& f) override;
	void Awake() override;
	void Start() override;
	void FixedUpdate() override;

	/// The pass distance drawn for this object.
	float DestroyDistance() const { return destroyDistance; }
};

} // namespace lineup
