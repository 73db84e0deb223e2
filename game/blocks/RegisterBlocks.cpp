#include "engine/content/ComponentRegistry.h"
#include "game/blocks/ObjectScript.h"

namespace lineup {

void RegisterBlocksComponents(ComponentRegistry& registry)
{
	registry.Register<ObjectScript>("ObjectScript");
}

} // namespace lineup
