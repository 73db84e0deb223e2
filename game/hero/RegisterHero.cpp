#include "engine/content/ComponentRegistry.h"
#include "game/hero/AimGuideScript.h"
#include "game/hero/MainScript.h"

namespace lineup {

void RegisterHeroComponents(ComponentRegistry& registry)
{
	registry.Register<MainScript>("MainScript");
	registry.Register<AimGuideScript>("AimGuideScript");
}

} // namespace lineup
