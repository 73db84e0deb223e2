/*
 * Enters NavAgent in the caller's component registry under the string "NavAgent".
 */
#include "engine/content/ComponentRegistry.h"
#include "engine/nav/NavAgent.h"

namespace lineup {

void RegisterNavComponents(ComponentRegistry& registry)
{
	registry.Register<NavAgent>("NavAgent");
}

} // namespace lineup
