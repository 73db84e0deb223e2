#pragma once
// Project settings: content/project.json.
#include "engine/core/Math.h"
#include "engine/core/Tag.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lineup {

class LoadErrors;

struct ProjectSettings
{
	std::array<std::string, 32> layerNames{};
	/// collides[i] bit j: layers i and j meet (symmetric).
	std::array<uint32_t, 32> collides{};
	/// m/s² [Limit: each component within ±1000]
	Vec3 gravity{0.0f, -9.81f, 0.0f};
	/// Seconds [Limit: 0.001..0.1]
	float fixedStep = 0.02f;
	/// Most scaled time one frame may add to the physics accumulator, in seconds.
	/// [Limit: fixedStep..1]
	float maxStepTime = 0.1f;
	/// [Limit: 1..1000]
	int solverIterations = 30;
	std::vector<std::string> tags;
	std::string cameraRigTag = "CameraRig";
	/// Template name of the main scene.
	std::string mainScene = "main";
	/// Tag of the static colliders the nav mesh is built from.
	std::string navWalkableTag = "Ground";

	bool LayersMeet(int a, int b) const { return (collides[a] >> b) & 1u; }
	/// Layer index by name, or -1.
	int LayerByName(std::string_view name) const;
	bool HasTag(std::string_view tag) const;

	/// Defaults: layer 0 "Default", every layer meets every layer.
	static ProjectSettings Defaults();
	/// Reads project.json; on error reports to `errors` and returns nothing.
	static std::optional<ProjectSettings> Load(const std::filesystem::path& file, LoadErrors& errors);
};

} // namespace lineup
