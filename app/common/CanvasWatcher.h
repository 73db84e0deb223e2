#pragma once
// Traces the UI root's animator parameters as they change.
#include "engine/core/Ref.h"

namespace lineup {

class Animator;
class World;

/// Hooks Animator::onParameterChanged of the active object tagged "Canvas" and emits
/// {"frame", "ev": "ui", "param", "value"} through World::Emit for every change. The hook is set
/// again whenever the canvas or its animator is replaced.
class CanvasWatcher
{
public:
	/// Call once the main scene exists and again after every frame; cheap while the hook holds.
	void Attach(World& world);

private:
	Ref<Animator> mAnimator;
};

} // namespace lineup
