/*
 * Tries to drop a random cube on a free spot of the area whenever a countdown runs out during a
 * run. FixedUpdate runs the countdown and calls GenerateNewCube, which gets its spot from
 * FindPlaceForCube. cubesList ties the steps together: new cubes join it, the spot search tests
 * against it, and OnDestroy removes the cubes it still holds.
 */
#include "game/building/CubesGeneratorScript.h"

#include "engine/content/LoadErrors.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/common/HeroRun.h"
#include "game/common/SpawnRoom.h"
#include "game/common/TagLookup.h"
#include "game/common/Tags.h"

#include <algorithm>
#include <cmath>

namespace lineup {

void CubesGeneratorScript::Reflect(Fields& f)
{
	f("realCubeSize", realCubeSize);
	f("cubePrefabs", cubePrefabs);
	f("areaScale", areaScale);
	f("cubesPosY", cubesPosY);
	f("minCubeGenerationTime", minCubeGenerationTime);
	f("maxCubeGenerationTime", maxCubeGenerationTime);
	f("startCubeGenerationTime", startCubeGenerationTime);
	f.State("cubeGenerationTimer", cubeGenerationTimer);
	f.State("cubesList", cubesList);
	f.State("centerPos", centerPos);
	f.State("pObject", pObject);
}

void CubesGeneratorScript::OnLoaded(LoadErrors& errors)
{
	if (cubePrefabs.empty())
		errors.AddField("cubePrefabs", "needs at least one cube template");
	for (size_t i = 0; i < cubePrefabs.size(); ++i)
		if (!cubePrefabs[i])
			errors.AddField("cubePrefabs[" + std::to_string(i) + "]", "must name a cube template");
}

void CubesGeneratorScript::Awake()
{
	cubeGenerationTimer = startCubeGenerationTime;
	// Taken once, so moving the generator later does not move the area.
	centerPos = transform().Position();
	// Room for a full area now, not while the cubes are made.
	const size_t most = MostCubes();
	cubesList.reserve(most);
	ReserveSpawns(world(), cubePrefabs, most);
}

size_t CubesGeneratorScript::MostCubes() const
{
	if (!(realCubeSize > 0.0f))
		return 0;
	// Places lie in a span of the area less one cube; along it, squares of one cube's side.
	auto along = [this](float extent) {
		// An extent of 50 and cubes of 1 give floor(49 / 1) + 1 = 50 squares. An infinite or NaN
		// count falls back to 1, and the cap keeps the cast in range.
		const float squares = std::floor(std::max(extent - realCubeSize, 0.0f) / realCubeSize) + 1.0f;
		return std::isfinite(squares) ? static_cast<size_t>(std::min(squares, 1e4f)) : size_t{1};
	};
	return along(areaScale.x) * along(areaScale.z);
}

void CubesGeneratorScript::Start()
{
	pObject = ObjectRef(FindLiveWithTag(scene(), tags::Ball()));
}

void CubesGeneratorScript::FixedUpdate()
{
	if (!HeroRunIsOn(FindAgainWhileEmpty(pObject, scene(), tags::Ball())))
		return;
	cubeGenerationTimer -= world().time().DeltaTime();
	if (cubeGenerationTimer <= 0.0f)
	{
		// Restarted even if no spot is found, so a full area waits a whole interval before the
		// next search.
		cubeGenerationTimer = world().random().Range(minCubeGenerationTime, maxCubeGenerationTime);
		GenerateNewCube();
	}
}

void CubesGeneratorScript::ClearCubes()
{
	std::erase_if(cubesList, [](const ObjectRef& cube) { return cube == nullptr; });
}

Vec3 CubesGeneratorScript::FindPlaceForCube()
{
	// The loop below uses tracked cubes without a null check, so destroyed ones must be gone
	// first.
	ClearCubes();
	Random& random = world().random();
	const float half = realCubeSize * 0.5f;
	for (int attempt = 0; attempt < kPlaceAttempts; ++attempt)
	{
		// For an area of 50 and cubes of 1, the centres fall within 24.5 of centerPos.
		const float x = centerPos.x + random.Range(half - areaScale.x * 0.5f, areaScale.x * 0.5f - half);
		const float z = centerPos.z + random.Range(half - areaScale.z * 0.5f, areaScale.z * 0.5f - half);
		bool taken = false;
		for (const ObjectRef& cube : cubesList)
		{
			const Vec3 p = cube->transform().Position();
			// Height is ignored. With cubes of 1, a spot 1 away on x and 0.5 on z is taken, while
			// one 1.2 away on x is free.
			if (std::fabs(x - p.x) <= realCubeSize && std::fabs(z - p.z) <= realCubeSize)
			{
				taken = true;
				break;
			}
		}
		if (!taken)
			return Vec3(x, cubesPosY, z);
	}
	return Vec3(0.0f, kNoPlaceY, 0.0f);
}

void CubesGeneratorScript::GenerateNewCube()
{
	const Vec3 p = FindPlaceForCube();
	// Tells the no-place answer from a real spot by its height, so cubesPosY must stay above -999.
	if (p.y <= -999.0f || cubePrefabs.empty())
		return;
	const TemplateRef& t = cubePrefabs[static_cast<size_t>(world().random().Range(0, static_cast<int>(cubePrefabs.size())))];
	if (t)
		cubesList.push_back(ObjectRef(scene().Instantiate(*t.tmpl, p, kIdentityQuat)));
}

void CubesGeneratorScript::OnDestroy()
{
	for (const ObjectRef& cube : cubesList)
		if (GameObject* o = cube.Get())
			scene().Destroy(*o);
}

} // namespace lineup
