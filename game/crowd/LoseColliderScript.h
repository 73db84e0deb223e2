#pragma once
// A fail trigger: the first time its volume touches the ground, the hero fails by falling.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace lineup {

class Collider;

/// On a trigger volume placed by a level where leaving the track means the end (it rides with
/// whatever carries it down). Fires at most once: MainScript::FakeFail on the player object (tag
/// "Ball"), if there is one.
class LoseColliderScript : public Component
{
public:
	void Reflect(Fields& f) override;
	/// The ground rule, the same when a contact begins and while it lasts.
	void OnTriggerEnter(Collider& other) override;
	void OnTriggerStay(Collider& other) override;

	/// Not yet fired.
	bool IsActive() const { return isActive; }

private:
	void ApplyContactRules(GameObject& other);

	ObjectRef pObject;
	bool isActive = true;
};

} // namespace lineup
