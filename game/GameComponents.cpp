#include "game/GameComponents.h"

#include "game/common/GameEvents.h"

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
	events::Register(registry);
}

} // namespace lineup
