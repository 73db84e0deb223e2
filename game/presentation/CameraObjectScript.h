#pragma once
// Makes a physics body follow another object's height through its vertical velocity.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace lineup {

class Rigidbody;

/// Each physics step the body on this object gets velocity (0, v, 0), where v repeats the height
/// change `mainHuman` made during the previous step (divided by the step duration), or 0 when its
/// height did not change. The body thus trails the followed height by one step and never drifts
/// sideways under its own velocity. Needs `mainHuman` and a Rigidbody on this object.
class CameraObjectScript : public Component
{
public:
	/// The object whose height is followed.
	ObjectRef mainHuman;

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Awake() override;
	void FixedUpdate() override;

private:
	/// Height of `mainHuman` at the end of the previous step, scene units.
	float curPosY = 0.0f;
	Ref<Rigidbody> rb;
};

} // namespace lineup
