#include "engine/content/ComponentRegistry.h"
#include "game/crowd/NewHumanScript.h"

namespace lineup {

void RegisterCrowdComponents(ComponentRegistry& registry)
{
	registry.Register<NewHumanScript>("NewHumanScript");
}

} // namespace lineup
