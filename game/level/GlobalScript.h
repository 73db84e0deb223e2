#pragma once
// The registry object's shared list of cubes.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <vector>

namespace lineup {

/// On the registry object (tag "Global"). Self-duplicating blobs add the copies they create to
/// `cubesList`, test new places against it and drop entries that are no longer live; the list does
/// not own the objects. It starts empty and is run-time data only.
class GlobalScript : public Component
{
public:
	std::vector<ObjectRef> cubesList;
	/// The level whose blobs' field has its room taken (SlimeScript): its first blob takes it.
	ObjectRef fieldRoomLevel;

	void Reflect(Fields& f) override;
};

} // namespace lineup
