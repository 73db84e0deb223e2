#pragma once
// Receivers of the operations the game offers to content's event calls.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Tag.h"

namespace lineup {

/// The T on the first live object tagged `tag`, or null (between levels the tagged object may be
/// gone; the call then does nothing).
template <class T>
T* ReceiverByTag(const Component& from, const Tag& tag)
{
	T* found = nullptr;
	from.scene().ForEachWithTag(tag, [&](GameObject& o) {
		if (found == nullptr && !o.IsDestroyed())
			found = o.GetComponent<T>();
	});
	return found;
}

/// The T on the caller's own object or its nearest ancestor that has one, else ReceiverByTag: a
/// hook on the player object reaches its own hero even while a level change holds two.
template <class T>
T* OwnOrTagged(const Component& from, const Tag& tag)
{
	for (const GameObject* o = &from.gameObject(); o != nullptr; o = o->Parent())
		if (T* t = o->GetComponent<T>())
			return t;
	return ReceiverByTag<T>(from, tag);
}

} // namespace lineup
