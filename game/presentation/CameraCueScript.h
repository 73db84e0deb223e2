#pragma once
// Plays the camera rig's shots as the UI screens change (the scene's animation-event hook-up).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <string>

namespace lineup {

class Animator;
class CameraAnimScript;

/// On the UI root, next to its Animator. After each frame's work it compares the UI state with the
/// last one seen and calls the rig's CameraAnimScript (found by the project's camera-rig tag):
/// - entering the start screen (also the entry state in the first frame): SetMenu;
/// - start screen to play (the first go-on action): SetPlay;
/// - entering the passed screen (the finish): SetFinish;
/// - passed or failed screen to play (a retry or the next level): SetRestart.
/// Without an Animator or a rig it does nothing.
class CameraCueScript : public Component
{
public:
	/// UI state names of the screens.
	std::string startState = "Start";
	std::string playState = "Play";
	std::string passedState = "Passed";
	std::string failedState = "Failed";

	void Reflect(Fields& f) override;
	void Awake() override;
	void LateUpdate() override;

private:
	CameraAnimScript* Rig();
	void Cue(const std::string& from, const std::string& to);

	Ref<Animator> anim;
	ObjectRef cameraRig;
	/// UI state seen at the end of the previous frame; "" before the first.
	std::string lastState;
};

} // namespace lineup
