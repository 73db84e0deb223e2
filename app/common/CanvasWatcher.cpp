/*
 * Forwards animator parameter changes on the canvas to the world as "ui" events, hooking again
 * only once the remembered animator is gone.
 */
#include "app/common/CanvasWatcher.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

namespace lineup {

void CanvasWatcher::Attach(World& world)
{
	if (mAnimator != nullptr && !mAnimator->IsDestroyed())
		return;
	static const Tag canvasTag("Canvas");
	GameObject* canvas = world.scene().FindWithTag(canvasTag);
	Animator* animator = canvas == nullptr ? nullptr : canvas->GetComponent<Animator>();
	mAnimator = animator;
	if (animator == nullptr)
		return;
	// The hook holds world by reference, so world must outlive it.
	animator->onParameterChanged = [&world](const std::string& param, const nlohmann::json& value) {
		world.Emit("ui", {{"param", param}, {"value", value}});
	};
}

} // namespace lineup
