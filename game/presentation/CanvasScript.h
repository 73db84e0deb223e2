#pragma once
// Screen states of the user interface, raised and lowered through the UI Animator's bool parameters.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lineup {

class Animator;

/// On the UI root (tag "Canvas"), next to its Animator; the only code that writes the UI
/// parameters. Pulse operations set their parameter true and restart a 0.15 s timer (overwriting
/// what was left); the physics step lowers the parameters when the timer runs out. The eleven
/// parameters of the shared timer fall together:
///   "isStart", "isPassed", "isFail", "isButtonPlay", "isLevelUp", "isUiNoob", "isUiPro",
///   "isUiHacker", "isUiGod", "isUiDiamond", "isHumanAdd".
/// "isPointAdd" and "isBuildDestroyed" have timers of their own. Latches ("isSuperCubesTimer",
/// "isTutorial", "isTutorialClick") stay as set. Without an Animator every operation does nothing.
class CanvasScript : public Component
{
public:
	static constexpr float uiTime = 0.15f;
	static constexpr float uiTime1 = 0.15f;
	static constexpr float uiTime2 = 0.15f;

	void Reflect(Fields& f) override;
	void Awake() override;
	/// Raises "isStart" before the first frame, with no timer: it stays up until the shared timer
	/// next runs out.
	void Start() override;
	void FixedUpdate() override;

	// Pulses on the shared timer.
	void SetStart();
	void Victory();
	void Defeat();
	void GoPlay();
	void SetLevel();
	void SetNoob();
	void SetPro();
	void SetHacker();
	void SetGod();
	void SetDiamond();
	void SetHuman();
	// Pulses on their own timers.
	void SetPoint();
	void IBD();
	// Latches.
	void ShowSuperTimer();
	void HideSuperTimer();
	void SetTutorial();
	void SetNoTutorial();
	void SetTutorialClick();
	void SetNoTutorialClick();

	/// The UI Animator found at creation; null if the object has none.
	Animator* Anim() const;

private:
	void Pulse(const char* parameter, float& timer, float length);
	void Latch(const char* parameter, bool value);

	Ref<Animator> anim;
	float uiTimer = 0.0f;
	float uiTimer1 = 0.0f;
	float uiTimer2 = 0.0f;
};

} // namespace lineup
