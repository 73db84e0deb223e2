#include "engine/content/ComponentRegistry.h"
#include "game/level/GlobalScript.h"
#include "game/level/LevelScript.h"

namespace lineup {

void RegisterLevelComponents(ComponentRegistry& registry)
{
	registry.Register<LevelScript>("LevelScript");
	registry.Register<GlobalScript>("GlobalScript");
}

} // namespace lineup
