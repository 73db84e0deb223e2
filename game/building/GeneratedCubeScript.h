#pragma once
// The pop-in of a spawned cube: its visual part shrinks to nothing and grows back along curves.
#include "engine/anim/Curve.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace lineup {

/// On a cube template. Three states, counted in physics steps whether or not a run is on:
/// waiting (0.05 s after creation), popping in (until the length of `scaleCreatingX`), done.
/// In the step in which the wait runs out the visual part drops to zero scale; from the next step on
/// its local scale follows the three scale curves, and the last step applies them at exactly the
/// pop-in's length.
///
/// The position curves are kept with the template but not applied: the pop-in only records the
/// visual part's base position (`baseCreatingPosition`), and the part stays where the cube put it.
///
/// Content contract: `scalingObject` is set and `scaleCreatingX` has at least one key.
class GeneratedCubeScript : public Component
{
public:
	/// Wait from creation to the start of the pop-in, seconds.
	static constexpr float kAwakeDelay = 0.05f;

	/// The visual part that is scaled.
	ObjectRef scalingObject;
	/// Local scale on each axis over the pop-in time.
	Curve scaleCreatingX;
	Curve scaleCreatingY;
	Curve scaleCreatingZ;
	/// Offsets over the pop-in time; not applied (see the class comment).
	Curve posCreatingX;
	Curve posCreatingY;
	Curve posCreatingZ;
private:
	float creatingTimer = 0.0f;
	bool isCreatingAnimation = false;
	float maxCreatingTime = 0.0f;
	Vec3 baseCreatingPosition{0.0f};
	float awakeTimer = kAwakeDelay;

public:
	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Awake() override;
	void FixedUpdate() override;

	bool IsCreatingAnimation() const { return isCreatingAnimation; }
	float CreatingTimer() const { return creatingTimer; }
};

} // namespace lineup
