/*
 * Divides the wanted world size by the parent's scale once, at the start, so later changes to the
 * parent's scale are not followed.
 */
#include "game/presentation/WorldSizeScript.h"

#include "engine/content/Fields.h"
#include "engine/content/LoadErrors.h"
#include "engine/core/Transform.h"

#include <cmath>

namespace lineup {

void WorldSizeScript::Reflect(Fields& f)
{
	f("worldSize", worldSize);
}

void WorldSizeScript::OnLoaded(LoadErrors& errors)
{
	if (!(worldSize.x >= 0.0f && worldSize.y >= 0.0f && worldSize.z >= 0.0f))
		errors.AddField("worldSize", "each size must be 0 (kept) or more");
}

void WorldSizeScript::Start()
{
	const Transform* parent = transform().Parent();
	const Vec3 parentScale = parent != nullptr ? parent->LossyScale() : Vec3(1.0f);
	Vec3 local = transform().LocalScale();
	// Under a parent scaled by 20, a size of 0.5 gives a local scale of 0.025; a mirrored parent's
	// sign is dropped.
	for (int axis = 0; axis < 3; ++axis)
		if (worldSize[axis] > 0.0f && std::abs(parentScale[axis]) > 1e-6f)
			local[axis] = worldSize[axis] / std::abs(parentScale[axis]);
	transform().SetLocalScale(local);
}

} // namespace lineup
