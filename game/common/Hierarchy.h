#pragma once
// Where objects made at run time are hung, so that they go away with the level that made them.
#include "engine/core/GameObject.h"

namespace lineup {

/// The top object of `object`'s hierarchy (the level instance for anything inside a level), or null
/// when `object` is itself a root. Objects that level pieces create under it are destroyed with the
/// level; with null they are made at the scene root.
inline GameObject* OwningRoot(const GameObject& object)
{
	GameObject* top = object.Parent();
	if (top == nullptr)
		return nullptr;
	while (GameObject* parent = top->Parent())
		top = parent;
	return top;
}

} // namespace lineup
