/*
 * Binds the crowd component classes to the names the component registry knows them by.
 */
#include "engine/content/ComponentRegistry.h"
#include "game/crowd/CoinScript.h"
#include "game/crowd/CrowdScript.h"
#include "game/crowd/EnemyScript.h"
#include "game/crowd/LoseColliderScript.h"
#include "game/crowd/NewHumanScript.h"

namespace lineup {

void RegisterCrowdComponents(ComponentRegistry& registry)
{
	// Each string repeats its class name; data that refers to a component by name depends on this
	// spelling, so rename both sides together.
	registry.Register<NewHumanScript>("NewHumanScript");
	registry.Register<EnemyScript>("EnemyScript");
	registry.Register<CrowdScript>("CrowdScript");
	registry.Register<LoseColliderScript>("LoseColliderScript");
	registry.Register<CoinScript>("CoinScript");
}

} // namespace lineup
