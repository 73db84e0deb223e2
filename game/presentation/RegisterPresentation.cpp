#include "engine/content/ComponentRegistry.h"
#include "game/presentation/CameraAnimScript.h"
#include "game/presentation/CameraCueScript.h"
#include "game/presentation/CameraObjectScript.h"
#include "game/presentation/CanvasScript.h"
#include "game/presentation/NoRotationScript.h"
#include "game/presentation/SManager.h"
#include "game/presentation/ScreenPanelsScript.h"
#include "game/presentation/ViewHoldScript.h"

namespace lineup {

void RegisterPresentationComponents(ComponentRegistry& registry)
{
	registry.Register<CanvasScript>("CanvasScript");
	registry.Register<CameraAnimScript>("CameraAnimScript");
	registry.Register<CameraObjectScript>("CameraObjectScript");
	registry.Register<CameraCueScript>("CameraCueScript");
	registry.Register<NoRotationScript>("NoRotationScript");
	registry.Register<SManager>("SManager");
	registry.Register<ScreenPanelsScript>("ScreenPanelsScript");
	registry.Register<ViewHoldScript>("ViewHoldScript");
}

} // namespace lineup
