/*
 * Ties the level-building component types to text names in the registry handed in. Nothing is
 * created or kept here; the registry is the only thing changed. Each name is spelled exactly like
 * its C++ class, and each type appears once.
 */
#include "engine/content/ComponentRegistry.h"
#include "game/building/CellTapScript.h"
#include "game/building/CoinsCreationScript.h"
#include "game/building/CubesGeneratorScript.h"
#include "game/building/GeneratedCubeScript.h"
#include "game/building/GenerationScript.h"
#include "game/building/GrowingScript.h"
#include "game/building/InfiniteSpawnScript.h"
#include "game/building/MapCreationScript.h"
#include "game/building/MovingScript.h"
#include "game/building/ObjectDeactivatorScript.h"
#include "game/building/ObjectRotationScript.h"
#include "game/building/ProximityScript.h"
#include "game/building/RoadStorageScript.h"
#include "game/building/RouteScript.h"

namespace lineup {

void RegisterBuildingComponents(ComponentRegistry& registry)
{
	// The name is a plain string that the compiler does not compare with the type. Renaming a
	// class therefore leaves its old name in force, and a name paired with the wrong class would
	// still compile.
	registry.Register<MapCreationScript>("MapCreationScript");
	registry.Register<CubesGeneratorScript>("CubesGeneratorScript");
	registry.Register<InfiniteSpawnScript>("InfiniteSpawnScript");
	registry.Register<GrowingScript>("GrowingScript");
	registry.Register<GeneratedCubeScript>("GeneratedCubeScript");
	registry.Register<CellTapScript>("CellTapScript");
	registry.Register<MovingScript>("MovingScript");
	registry.Register<ObjectRotationScript>("ObjectRotationScript");
	registry.Register<ObjectDeactivatorScript>("ObjectDeactivatorScript");
	registry.Register<CoinsCreationScript>("CoinsCreationScript");
	registry.Register<RoadStorageScript>("RoadStorageScript");
	registry.Register<GenerationScript>("GenerationScript");
	registry.Register<RouteScript>("RouteScript");
	registry.Register<ProximityScript>("ProximityScript");
}

} // namespace lineup
