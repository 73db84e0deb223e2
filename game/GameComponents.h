#pragma once
// Registration of every game component with the content loader.
#include "engine/content/ComponentRegistry.h"

namespace lineup {

void RegisterGameComponents(ComponentRegistry& registry);

// One per game subsystem folder (game/<folder>/Register<Folder>.cpp).
void RegisterLevelComponents(ComponentRegistry& registry);
void RegisterPresentationComponents(ComponentRegistry& registry);
void RegisterHeroComponents(ComponentRegistry& registry);
void RegisterCrowdComponents(ComponentRegistry& registry);
void RegisterBlocksComponents(ComponentRegistry& registry);
void RegisterBuildingComponents(ComponentRegistry& registry);

} // namespace lineup
