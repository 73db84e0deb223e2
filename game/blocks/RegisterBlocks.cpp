/*
 * Enters the block components in the component registry, pairing each class with the text name it
 * is registered under.
 */
#include "engine/content/ComponentRegistry.h"
#include "game/blocks/BotSpawnerScript.h"
#include "game/blocks/ClientScript.h"
#include "game/blocks/CreatedObstacleScript.h"
#include "game/blocks/CreationScript.h"
#include "game/blocks/CurvesScript.h"
#include "game/blocks/EggScript.h"
#include "game/blocks/MaterialScript.h"
#include "game/blocks/ObjectScript.h"
#include "game/blocks/PigScript.h"
#include "game/blocks/SlimeScript.h"
#include "game/blocks/SpawnScript.h"

namespace lineup {

void RegisterBlocksComponents(ComponentRegistry& registry)
{
	// Each name is a literal equal to its class name. Renaming a class leaves the literal as it
	// was, so the two must be kept in step by hand, and a new component needs both an include and
	// a line here.
	registry.Register<ObjectScript>("ObjectScript");
	registry.Register<CreatedObstacleScript>("CreatedObstacleScript");
	registry.Register<CreationScript>("CreationScript");
	registry.Register<CurvesScript>("CurvesScript");
	registry.Register<PigScript>("PigScript");
	registry.Register<SlimeScript>("SlimeScript");
	registry.Register<SpawnScript>("SpawnScript");
	registry.Register<EggScript>("EggScript");
	registry.Register<BotSpawnerScript>("BotSpawnerScript");
	registry.Register<MaterialScript>("MaterialScript");
	registry.Register<ClientScript>("ClientScript");
}

} // namespace lineup
