#pragma once
// Creates a cube at a fixed interval at its own place, stacking each on the previous one.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <vector>

namespace lineup {

/// Each new cube goes `deltaY` above the last one made while that one survives, else to the
/// spawner's own position (and a stacked position below height 0 is replaced by the own position).
/// In worm mode every cube starts at the own position. At most `maxCubes` of its cubes exist at once;
/// at the limit the interval restarts without a cube. Timing runs in physics steps and only while a
/// run is on; cubes go to the scene root with no rotation.
///
/// Content contract: `growingCubes` is not empty.
class InfiniteSpawnScript : public Component
{
public:
	/// Most cubes of this spawner in existence at once.
	int maxCubes = 20;
	/// Every cube starts at the spawner's own place (no stacking).
	bool isWorm = false;
	/// Delay before the first cube, seconds of running play.
	float startDelay = 1.0f;
	/// Height step between stacked cubes, scene units.
	float deltaY = 2.0f;
	/// Interval between cubes, seconds.
	float cubeGenerationTime = 1.0f;
private:
	float cubeGenerationTimer = 0.0f;
public:
	/// Cube templates; one is chosen at random per cube.
	std::vector<TemplateRef> growingCubes;
private:
	ObjectRef lastGeneratedCube;
	ObjectRef pObject;
	std::vector<ObjectRef> cubesList;

public:
	void Reflect(Fields& f) override;
	void OnLoaded(LoadErrors& errors) override;
	void Awake() override;
	void Start() override;
	void FixedUpdate() override;
	/// Takes its cubes along: they live at the scene root, but a retry or the next level must not find
	/// them there.
	void OnDestroy() override;

	/// Drops destroyed cubes from `cubesList`.
	void ClearTheList();

	const std::vector<ObjectRef>& CubesList() const { return cubesList; }
};

} // namespace lineup
