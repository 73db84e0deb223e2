#include "game/GameComponents.h"

namespace lineup {

// Each game subsystem adds its Register call here as its components land.
void RegisterGameComponents(ComponentRegistry& registry)
{
	RegisterLevelComponents(registry);
	RegisterPresentationComponents(registry);
	RegisterHeroComponents(registry);
	RegisterCrowdComponents(registry);
	RegisterBlocksComponents(registry);
	RegisterBuildingComponents(registry);
}

} // namespace lineup
