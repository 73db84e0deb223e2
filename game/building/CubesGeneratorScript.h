#pragma once
// Drops randomly chosen cubes at random free spots of a rectangular area, at random intervals.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

#include <vector>

namespace lineup {

/// The area is centred on the generator's position at creation (`centerPos`) and spans
/// `areaScale`.x by `areaScale`.z, less a margin of half a cube on each side. Timing runs in physics
/// steps and only while a run is on (the object tagged "Ball", found before the first frame, has
/// started and not ended). Cubes go to the scene root with no rotation and are tracked in
/// `cubesList` until destroyed.
///
/// Content contract: `cubePrefabs` is not empty.
class CubesGeneratorScript : public Component
{
public:
	/// Attempts at a free spot per cube.
	static constexpr int kPlaceAttempts = 11;
	/// FindPlaceForCube's answer when every attempt was rejected; its height is below -999.
	static constexpr float kNoPlaceY = -99999.0f;

	/// Smallest distance between cube centres on x and on z, and twice the margin from the area's
	/// edges, scene units.
	float realCubeSize = 1.0f;
	/// Cube templates; one is chosen at random per cube.
	std::vector<TemplateRef> cubePrefabs;
	/// Size of the drop area; only x (width) and z (depth) are used.
	Vec3 areaScale{50.0f, 0.0f, 50.0f};
	/// World height at which cubes are created.
	float cubesPosY = 0.0f;
	/// Interval between cubes, drawn in [min, max], seconds.
	float minCubeGenerationTime = 0.5f;
	float maxCubeGenerationTime = 1.0f;
	/// Delay before the first cube, seconds of running play.
	float startCubeGenerationTime = 5.0f;
private:
	float cubeGenerationTimer = 0.0f;
	std::vector<ObjectRef> cubesList;
	Vec3 centerPos{0.0f};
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

	/// Drops destroyed cubes from `cubesList`.
	void ClearCubes();
	/// A free spot in the area: no tracked cube within `realCubeSize` on both axes at once (touching
	/// counts as taken). (0, -99999, 0) when 11 candidates were all taken.
	Vec3 FindPlaceForCube();
	/// Creates one cube at a free spot, if there is one.
	void GenerateNewCube();
	/// Most cubes the area takes at once while they stay where they were dropped: tracked cubes
	/// stand more than `realCubeSize` apart on x or on z, so each square of that side holds one.
	size_t MostCubes() const;

	const std::vector<ObjectRef>& CubesList() const { return cubesList; }
};

} // namespace lineup
