#include "engine/content/ComponentRegistry.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Camera.h"
#include "engine/media/FollowCameraRig.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/Panel.h"
#include "engine/media/ParticleSystem.h"
#include "engine/media/SkinnedMeshRenderer.h"
#include "engine/media/Slider.h"
#include "engine/media/Text.h"

namespace lineup {

void RegisterMediaComponents(ComponentRegistry& registry)
{
	registry.Register<MeshRenderer>("MeshRenderer");
	registry.Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
	registry.Register<ParticleSystem>("ParticleSystem");
	registry.Register<AudioSource>("AudioSource");
	registry.Register<Text>("Text");
	registry.Register<Slider>("Slider");
	registry.Register<Panel>("Panel");
	registry.Register<Camera>("Camera");
	registry.Register<FollowCameraRig>("FollowCameraRig");
}

} // namespace lineup
