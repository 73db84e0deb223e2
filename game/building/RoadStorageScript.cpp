/*
 * Exposes both point lists to the field visitor under their member names.
 */
#include "game/building/RoadStorageScript.h"

namespace lineup {

void RoadStorageScript::Reflect(Fields& f)
{
	f("cnPoints", cnPoints);
	f("navPoints", navPoints);
}

} // namespace lineup
