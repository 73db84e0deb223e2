/*
 * Passes the followed object's vertical motion on to this object's body as a velocity, measured
 * against the height kept from the previous physics step.
 */
#include "game/presentation/CameraObjectScript.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"

namespace lineup {

void CameraObjectScript::Reflect(Fields& f)
{
	f("mainHuman", mainHuman);
	f.State("curPosY", curPosY);
}

void CameraObjectScript::OnLoaded(LoadErrors& errors)
{
	if (mainHuman == nullptr)
		errors.AddField("mainHuman", "must name the object whose height is followed");
	if (gameObject().GetComponent<Rigidbody>() == nullptr)
		errors.Add(errors.component, "needs a Rigidbody on its own object (it sets that body's velocity)");
}

void CameraObjectScript::Awake()
{
	rb = Ref<Rigidbody>(gameObject().GetComponent<Rigidbody>());
	// Without this the first step would measure from 0: a height of 5 and a 0.02 s step would give
	// a speed of 250.
	if (mainHuman != nullptr)
		curPosY = mainHuman->transform().Position().y;
}

void CameraObjectScript::FixedUpdate()
{
	if (mainHuman == nullptr)
		return;
	const float h = mainHuman->transform().Position().y;
	// Rising from 2.0 to 2.1 in 0.02 s gives 5 units per second.
	const float speed = h != curPosY ? (h - curPosY) / world().time().DeltaTime() : 0.0f;
	if (Rigidbody* body = rb.Get())
		body->SetVelocity(Vec3(0.0f, speed, 0.0f));
	curPosY = mainHuman->transform().Position().y;
}

} // namespace lineup
