/*
 * Makes the two level components available to content by name and lets an event call
 * CollectTheRuby on the level flow, which is looked up by tag at each call.
 */
#include "engine/content/ComponentRegistry.h"
#include "game/common/EventReceivers.h"
#include "game/common/Tags.h"
#include "game/level/GlobalScript.h"
#include "game/level/LevelScript.h"

namespace lineup {

void RegisterLevelComponents(ComponentRegistry& registry)
{
	registry.Register<LevelScript>("LevelScript");
	registry.Register<GlobalScript>("GlobalScript");
	registry.AddOperation({"LevelScript.CollectTheRuby", OperationArg::None,
		[](Component& from, const EventCall&) {
			if (LevelScript* flow = ReceiverByTag<LevelScript>(from, tags::LevelObject()))
				flow->CollectTheRuby();
		},
		nullptr});
}

} // namespace lineup
