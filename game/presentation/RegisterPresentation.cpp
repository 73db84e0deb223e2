#include "engine/content/ComponentRegistry.h"
#include "game/presentation/CameraAnimScript.h"
#include "game/presentation/CameraCueScript.h"
#include "game/presentation/CameraObjectScript.h"
#include "game/presentation/CanvasScript.h"
#include "game/presentation/LevelLabelScript.h"
#include "game/presentation/NoRotationScript.h"
#include "game/presentation/SManager.h"
#include "game/presentation/PowerLabelScript.h"
#include "game/presentation/ScreenPanelsScript.h"
#include "game/presentation/ViewHoldScript.h"
#include "game/presentation/WorldSizeScript.h"

namespace lineup {

void RegisterPresentationComponents(ComponentRegistry& registry)
{
	registry.Register<CanvasScript>("CanvasScript");
	registry.Register<CameraAnimScript>("CameraAnimScript");
	registry.Register<CameraObjectScript>("CameraObjectScript");
	registry.Register<CameraCueScript>("CameraCueScript");
	registry.Register<LevelLabelScript>("LevelLabelScript");
	registry.Register<NoRotationScript>("NoRotationScript");
	registry.Register<SManager>("SManager");
	registry.Register<PowerLabelScript>("PowerLabelScript");
	registry.Register<ScreenPanelsScript>("ScreenPanelsScript");
	registry.Register<ViewHoldScript>("ViewHoldScript");
	registry.Register<WorldSizeScript>("WorldSizeScript");
}

} // namespace lineup
