#pragma once
// Moves its object through a looping list of offsets from where it was created.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"

#include <vector>

namespace lineup {

/// Leg k waits `delays`[k] seconds, then runs from the last leg's end offset to `destinations`[k]
/// (relative to the creation position) in `times`[k] seconds: each axis at its own constant speed,
/// snapping onto its end once closer than one and a half steps of travel. After the last leg the
/// offset goes back to (0, 0, 0) and leg 0 starts from the last destination again, so a loop is
/// seamless only when its last destination is (0, 0, 0); otherwise the object jumps back to its base
/// and leg 0's speeds are worked out from the last destination. Runs in physics steps from creation
/// on, whatever the game state.
///
/// Content contract (checked at load): the three lists hold the same number of entries, at least one,
/// and every leg time is above 0.
class MovingScript : public Component
{
public:
	/// Floor on an axis speed when its arrival window is sized, units per second.
	static constexpr float kMinWindowSpeed = 0.01f;
	/// Arrival window in steps of travel.
	static constexpr float kWindowSteps = 1.5f;

	/// Duration of each leg, seconds.
	std::vector<float> times;
	/// End offset of each leg from `basePosition`.
	std::vector<Vec3> destinations;
	/// Pause before each leg, seconds.
	std::vector<float> delays;
private:
	Vec3 basePosition{0.0f};
	bool isMoving = false;
	Vec3 currentDelta{0.0f};
	int currentStep = 0;
	float delayTimer = 0.0f;
	Vec3 prevDestination{0.0f};

public:
	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Awake() override;
	void FixedUpdate() override;

	/// Starts the motion (leg 0 after its pause) unless it has started already.
	void Activate();

	const Vec3& BasePosition() const { return basePosition; }
	const Vec3& CurrentDelta() const { return currentDelta; }
	int CurrentStep() const { return currentStep; }
	float DelayTimer() const { return delayTimer; }
	bool IsMoving() const { return isMoving; }
};

} // namespace lineup
