/*
 * Captures the rotation once in Awake and writes it back in each LateUpdate, undoing any turn made
 * since the last one.
 */
#include "game/presentation/NoRotationScript.h"

#include "engine/content/Fields.h"
#include "engine/core/Transform.h"

namespace lineup {

void NoRotationScript::Reflect(Fields& f)
{
	f.State("rotation", rotationEuler);
}

void NoRotationScript::Awake()
{
	rotation = transform().Rotation();
	rotationEuler = QuatToEuler(rotation);
}

void NoRotationScript::LateUpdate()
{
	transform().SetRotation(rotation);
}

} // namespace lineup
