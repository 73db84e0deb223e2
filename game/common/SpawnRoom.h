#pragma once
// Room taken at a level's creation for the objects its rules make in play.
#include "engine/content/Fields.h"
#include "engine/content/Template.h"
#include "engine/core/World.h"

#include <algorithm>
#include <vector>

namespace lineup {

/// Room in the world for `copies` objects made from any of `templates` (a spawner's bound on how
/// many of its objects exist at once), so that making them in play grows no list of the scene or
/// the physics world. Empty entries are passed over. A bound above kMostSpawnRoom (a vast area)
/// takes that much: past it the lists grow as the objects come.
constexpr size_t kMostSpawnRoom = 2048;
inline void ReserveSpawns(World& world, const std::vector<TemplateRef>& templates, size_t copies)
{
	copies = std::min(copies, kMostSpawnRoom);
	if (copies == 0)
		return;
	std::vector<const GameObject*> kinds;
	kinds.reserve(templates.size());
	for (const TemplateRef& t : templates)
		if (t)
			kinds.push_back(&t.tmpl->Root());
	world.ReserveCopies(kinds, copies);
}

} // namespace lineup
