#include "engine/content/ComponentRegistry.h"
#include "game/crowd/EnemyScript.h"
#include "game/crowd/NewHumanScript.h"

namespace lineup {

void RegisterCrowdComponents(ComponentRegistry& registry)
{
	registry.Register<NewHumanScript>("NewHumanScript");
	registry.Register<EnemyScript>("EnemyScript");
}

} // namespace lineup
