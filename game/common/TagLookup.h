#pragma once
// Finding scene objects by tag, as every component that keeps such a reference does it.
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace lineup {

/// The first active object with `tag` that is not being destroyed. A level change destroys the old
/// level and creates the new one in the same frame; the old objects still answer until the frame
/// ends, but the new level's pieces must not take them for their own. Null when there is none.
inline GameObject* FindLiveWithTag(const Scene& scene, const Tag& tag)
{
	GameObject* found = nullptr;
	scene.ForEachWithTag(tag, [&found](GameObject& o) {
		if (found == nullptr && !o.IsDestroyed())
			found = &o;
	});
	return found;
}

/// The object `ref` names. While `ref` is empty (never found, or its object is gone, as the hero is
/// after a retry) it is looked up again by `tag`, so a reference never stays empty once an object
/// with the tag exists. Null while there is none.
inline GameObject* FindAgainWhileEmpty(ObjectRef& ref, const Scene& scene, const Tag& tag)
{
	// One look in the handle table while the object lives (the hot case: many pieces ask each step).
	if (GameObject* o = ref.Get())
		return o;
	ref = ObjectRef(FindLiveWithTag(scene, tag));
	return ref.Get();
}

} // namespace lineup
