#pragma once
// An obstacle with hit points and a health bar, built in place with a keyframed animation.
#include "engine/anim/Curve.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace lineup {

/// Two camps. A hostile obstacle (`isAlly` off) stands with full hit points from creation and is
/// removed when they run out. An ally obstacle is the child of a build spot (CreationScript): it
/// stands from `PlayCreate` on (the spot's Build gives it full hit points first), and when its hit
/// points run out it hands the spot back (ResetScript), which hides it; it is not removed.
///
/// The build animation scales `scalingObject` from zero along the curves and offsets it from its
/// place at the start; it runs in physics steps once the 0.05 s start-up delay is over.
///
/// Content contract: `maxHP` > 0 and, for an ally, a parent carrying a CreationScript (both checked
/// at load); `scalingObject` for PlayCreate. Particle objects and the bar may be empty.
class CreatedObstacleScript : public Component
{
public:
	/// Start-up delay after which the build animation's length is read, seconds.
	static constexpr float kAwakeDelay = 0.05f;

	/// The child of a build spot rather than present from the start.
	bool isAlly = true;
	/// Particle effect played when the hit points run out; may be empty.
	ObjectRef deathParticle;
	/// Health bar: a Slider whose value (0 to 1) shows the hit points; may be empty.
	ObjectRef canvasHPBar;
	/// Particle effect played when the build starts; may be empty.
	ObjectRef creationParticle;
	/// Object posed by the build animation.
	ObjectRef scalingObject;
	/// Local scale of `scalingObject` over build time; the length of X is the animation's length.
	Curve scaleCreatingX;
	Curve scaleCreatingY;
	Curve scaleCreatingZ;
	/// World offset of `scalingObject` from its position when the build started.
	Curve posCreatingX;
	Curve posCreatingY;
	Curve posCreatingZ;
private:
	float creatingTimer = 0.0f;
	bool isCreatingAnimation = false;
	float maxCreatingTime = 0.0f;
	Vec3 baseCreatingPosition{0.0f};
	float awakeTimer = 0.0f;
public:
	/// Full hit points (> 0).
	int maxHP = 3;
	/// Current hit points.
	int hp = 0;
	/// The obstacle stands.
	bool isAlive = false;

	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Awake() override;
	void FixedUpdate() override;

	/// Starts the build: zero scale, the animation from time 0, the creation particle, alive, bar.
	/// Does not touch `hp`.
	void PlayCreate();
	/// Subtracts `aP` hit points; above 0 the bar shows the rest, else the obstacle dies (particle,
	/// then the spot reset for an ally, removal for a hostile one) and the bar is left as it was.
	void LoseHP(int aP);
	/// Bar value := hp / maxHP.
	void SetCanvasHP();

	bool IsCreatingAnimation() const { return isCreatingAnimation; }
	float CreatingTimer() const { return creatingTimer; }
	float MaxCreatingTime() const { return maxCreatingTime; }

private:
	void ApplyCreatePose(float t);
};

} // namespace lineup
