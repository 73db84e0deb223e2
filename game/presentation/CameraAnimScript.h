#pragma once
// Camera shots of the follow-camera rig, switched by short pulses of the rig Animator's parameters.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lineup {

class Animator;

/// On the camera rig, next to its Animator. Each shot operation raises its bool parameter and
/// restarts a 0.15 s timer; when the timer runs out the physics step lowers all four:
/// "isCameraRestart", "isCameraMenu", "isCameraPlay", "isCameraFinish".
/// SetMenu arms the play shot; the next SetPlay fires it once. In this game the start screen calls
/// SetMenu, the first go-on action SetPlay, the finish SetFinish and a retry SetRestart.
class CameraAnimScript : public Component
{
public:
	static constexpr float uiTime = 0.15f;

	void Reflect(Fields& f) override;
	/// The rig's Animator must be on the same object; without one no shot would ever show.
	void OnLoaded(LoadErrors& errors) override;
	void Awake() override;
	void FixedUpdate() override;

	/// Raises "isCameraMenu" (if there is an Animator), arms the play shot, restarts the timer.
	void SetMenu();
	/// Only when armed: disarms, raises "isCameraPlay" (if there is an Animator), restarts the timer.
	void SetPlay();
	/// Restarts the timer and raises "isCameraFinish". Needs the Animator.
	void SetFinish();
	/// Raises "isCameraRestart" and restarts the timer. Needs the Animator.
	void SetRestart();

	/// A play shot is owed (SetMenu ran and no SetPlay since).
	bool IsBadCamera() const { return isBadCamera; }
	/// The rig Animator found at creation; null if the object has none.
	Animator* Anim() const;

private:
	Ref<Animator> anim;
	float uiTimer = 0.0f;
	bool isBadCamera = false;
};

} // namespace lineup
