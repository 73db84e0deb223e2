#include "engine/content/ComponentRegistry.h"
#include "game/hero/AimGuideScript.h"
#include "game/common/EventReceivers.h"
#include "game/common/Tags.h"
#include "game/hero/MainScript.h"

#include <string>

namespace lineup {

void RegisterHeroComponents(ComponentRegistry& registry)
{
	registry.Register<MainScript>("MainScript");
	registry.Register<AimGuideScript>("AimGuideScript");
	// The sound table lives in the main scene, so only the number's sign can be checked at load.
	registry.AddOperation({"MainScript.PlaySound", OperationArg::Int,
		[](Component& from, const EventCall& call) {
			if (MainScript* hero = OwnOrTagged<MainScript>(from, tags::Ball()))
				hero->PlaySound(call.i);
		},
		[](GameObject&, const EventCall& call) -> std::string { return call.i < 0 ? "a sound number is 0 or more" : ""; }});
}

} // namespace lineup
