/*
 * Reflects the shared cube list as state; fieldRoomLevel is not reflected.
 */
#include "game/level/GlobalScript.h"

#include "engine/content/Fields.h"

namespace lineup {

void GlobalScript::Reflect(Fields& f)
{
	f.State("cubesList", cubesList);
}

} // namespace lineup
