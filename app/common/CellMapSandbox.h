#pragma once
// A world of its own for running the cell map outside a level: the kit's map and path tools.
#include "engine/content/ComponentRegistry.h"
#include "engine/content/LoadErrors.h"
#include "engine/content/Template.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace lineup {

class MapCreationScript;

/// Default project settings, every engine and game component, a template library with no content
/// folder, and a world seeded with `seed`. Cube templates are made on demand: "kit/cube<k>" is a
/// plain block of colour k (an ObjectScript and a MeshRenderer, no physics), tagged "Obstacles"
/// unless it is a wall.
class CellMapSandbox
{
public:
	explicit CellMapSandbox(uint32_t seed = 1);
	~CellMapSandbox();
	CellMapSandbox(const CellMapSandbox&) = delete;
	CellMapSandbox& operator=(const CellMapSandbox&) = delete;

	/// Name of the cube template of colour `colour`, loading it first. A colour is either a wall or
	/// an obstacle for the sandbox's life: the first call decides.
	std::string CubeTemplate(int colour, bool wall);
	/// Creates a map object whose MapCreationScript has `fields` (JSON object, tuning fields by name);
	/// its creation pass runs before this returns. Null with the problems in `errors` when the
	/// fields are refused (a bad value, a field of the wrong kind, a grid too large).
	MapCreationScript* CreateMap(const nlohmann::json& fields, LoadErrors& errors);

	World& world() { return *mWorld; }

private:
	ComponentRegistry mRegistry;
	std::unique_ptr<TemplateLibrary> mLibrary;
	std::unique_ptr<World> mWorld;
	int mMaps = 0;
	std::set<int> mLoadedCubes;
};

} // namespace lineup
