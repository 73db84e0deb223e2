#include "engine/content/ComponentRegistry.h"
#include "game/building/CubesGeneratorScript.h"
#include "game/building/GeneratedCubeScript.h"
#include "game/building/GrowingScript.h"
#include "game/building/InfiniteSpawnScript.h"
#include "game/building/MapCreationScript.h"

namespace lineup {

void RegisterBuildingComponents(ComponentRegistry& registry)
{
	registry.Register<MapCreationScript>("MapCreationScript");
	registry.Register<CubesGeneratorScript>("CubesGeneratorScript");
	registry.Register<InfiniteSpawnScript>("InfiniteSpawnScript");
	registry.Register<GrowingScript>("GrowingScript");
	registry.Register<GeneratedCubeScript>("GeneratedCubeScript");
}

} // namespace lineup
