#pragma once
// Two keyframed scale animations of its own object, played on demand.
#include "engine/anim/Curve.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"

namespace lineup {

/// Each animation runs in physics steps from its Play call to its last key and then holds the final
/// scale; the lengths are read once, after a 0.01 s start-up delay (an animation started before that
/// waits, then runs with the lengths read). When both run in one step the collect scale shows.
class CurvesScript : public Component
{
public:
	/// Start-up delay after which the animation lengths are read, seconds.
	static constexpr float kAwakeDelay = 0.01f;

	/// Local scale during the divide animation; the length of X is the animation's length.
	Curve scaleDividingX;
	Curve scaleDividingY;
	Curve scaleDividingZ;
private:
	float dividingTimer = 0.0f;
	bool isDividingAnimation = false;
	float maxDividingTime = 0.0f;
public:
	/// Local scale during the collect animation; the length of X is the animation's length.
	Curve scaleCollectingX;
	Curve scaleCollectingY;
	Curve scaleCollectingZ;
private:
	float collectingTimer = 0.0f;
	bool isCollectingAnimation = false;
	float maxCollectingTime = 0.0f;
	float awakeTimer = 0.0f;

public:
	void Reflect(Fields& f) override;
	void Awake() override;
	void FixedUpdate() override;

	/// (Re)starts the divide animation from time 0.
	void PlayDivide();
	/// (Re)starts the collect animation from time 0.
	void PlayCollect();

	bool IsDividingAnimation() const { return isDividingAnimation; }
	bool IsCollectingAnimation() const { return isCollectingAnimation; }
	float DividingTimer() const { return dividingTimer; }

private:
	/// Once the lengths are read and neither animation runs, the step has nothing to do until the
	/// next Play: most of a level's people stand for good.
	void RestWhileStill();
};

} // namespace lineup
