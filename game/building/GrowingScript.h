#pragma once
// Keeps one cube on each of a set of spots and regrows a spot's cube some time after it broke.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <vector>

namespace lineup {

/// Creates a cube on every spot when created. While a run is on, a spot whose cube is gone or no
/// longer alive (its block's `isAlive`) counts its timer down by the physics step; at 0 or below the
/// timer goes back to `fullRegrowTime` and a new cube is made there (an old one that still exists is
/// left alone). A timer stands still while its cube is alive, so a broken cube regrows
/// `fullRegrowTime` seconds of running play after it stopped being alive.
///
/// Content contract: `growingCubes` is not empty and each of its templates carries an ObjectScript on
/// its root; every spot of `allGrowingPositions` names an object.
class GrowingScript : public Component
{
public:
	/// Seconds from a spot's cube breaking to its regrowth.
	float fullRegrowTime = 10.0f;
	/// Cube templates; one is chosen at random per cube.
	std::vector<TemplateRef> growingCubes;
	/// The spots; a cube is created at each spot's world position.
	std::vector<ObjectRef> allGrowingPositions;
private:
	std::vector<ObjectRef> growedCubesList;
	std::vector<float> growedTimersList;
	ObjectRef pObject;

public:
	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Awake() override;
	void Start() override;
	void FixedUpdate() override;
	/// Takes its cubes along: they live at the scene root, but a retry or the next level must not find
	/// them there.
	void OnDestroy() override;

	/// The current cube of each spot, in the order of `allGrowingPositions`.
	const std::vector<ObjectRef>& GrowedCubes() const { return growedCubesList; }
	const std::vector<float>& GrowedTimers() const { return growedTimersList; }

private:
	ObjectRef Grow(size_t spot);
};

} // namespace lineup
