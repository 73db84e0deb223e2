#pragma once
// An egg that hatches its units once, into the hero's level.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <vector>

namespace lineup {

/// CreateUnit hatches the egg once: one unit from each of `createdUnits`, in order, at the egg's
/// world position with no rotation, each a child of the hero's parent object keeping its world
/// position (a root when the hero has no parent or there is no hero). The hero (tag "Ball") is looked
/// up 0.1 s of physics steps after creation, and at once by a CreateUnit that comes before that.
/// The egg itself stays where it is.
///
/// Content contract (checked at load): every entry of `createdUnits` names a template.
class EggScript : public Component
{
public:
	/// Delay before the hero is looked up, seconds.
	static constexpr float kAwakeDelay = 0.1f;

	/// One unit is created from each entry at hatching.
	std::vector<TemplateRef> createdUnits;
private:
	bool isAlive = true;
	ObjectRef pObject;
	float awakeTimer = kAwakeDelay;

public:
	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void FixedUpdate() override;

	/// Hatches, once; later calls do nothing.
	void CreateUnit();

	/// Not hatched yet.
	bool IsAlive() const { return isAlive; }
};

} // namespace lineup
