/*
 * Makes the media components known to the registry under their names, and adds one operation,
 * "ParticleSystem.Play", that event calls can use. The operation comes as a pair of functions: the
 * first carries out the call, the second checks a call against its owner and describes what is
 * wrong.
 */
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

#include "engine/core/GameObject.h"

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

	// Event calls on the holder's own tree: the argument is a path below the object holding the
	// call ("." for itself).
	registry.AddOperation({"ParticleSystem.Play", OperationArg::Text,
		[](Component& from, const EventCall& call) {
			// A path that finds no object, or an object with no particle system, makes the call do
			// nothing.
			if (GameObject* target = from.gameObject().FindByPath(call.text))
				if (ParticleSystem* ps = target->GetComponent<ParticleSystem>())
					ps->Play();
		},
		[](GameObject& owner, const EventCall& call) -> std::string {
			// Follows the same path and component tests as the call itself, so the two must change
			// together. An empty result means the target was found.
			GameObject* target = owner.FindByPath(call.text);
			if (target == nullptr)
				return "no object at path \"" + call.text + "\" below this object";
			if (target->GetComponent<ParticleSystem>() == nullptr)
				return "\"" + call.text + "\" has no ParticleSystem";
			return "";
		}});
}

} // namespace lineup
