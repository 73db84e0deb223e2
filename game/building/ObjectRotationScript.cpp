/*
 * Multiplies the local rotation on the right by one fixed turn per physics step, unscaled by time.
 */
#include "game/building/ObjectRotationScript.h"

#include "engine/core/Transform.h"

namespace lineup {

void ObjectRotationScript::Reflect(Fields& f)
{
	f("rotationSpeed", rotationSpeed);
}

void ObjectRotationScript::FixedUpdate()
{
	transform().SetLocalRotation(transform().LocalRotation() * EulerToQuat(rotationSpeed));
}

} // namespace lineup
