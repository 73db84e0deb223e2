/*
 * Sets up a private world with its own registry and template library, and fills it from templates
 * written as JSON text in memory. CubeTemplate and CreateMap both build such text and hand it to
 * the library; CreateMap also instantiates the result. The library must outlive the world, which
 * the destructor ensures.
 */
#include "app/common/CellMapSandbox.h"

#include "engine/content/Project.h"
#include "game/GameComponents.h"
#include "game/building/MapCreationScript.h"

namespace lineup {

CellMapSandbox::CellMapSandbox(uint32_t seed)
{
	const ProjectSettings project = ProjectSettings::Defaults();
	RegisterEngineComponents(mRegistry);
	RegisterGameComponents(mRegistry);
	mLibrary = std::make_unique<TemplateLibrary>(mRegistry, project, std::filesystem::path());
	mWorld = std::make_unique<World>(project, seed);
	mWorld->SetTemplates(mLibrary.get());
	mWorld->SetLogToStderr(false);
}

CellMapSandbox::~CellMapSandbox()
{
	// The world's objects refer to the library's prototypes: free them first.
	mWorld.reset();
}

std::string CellMapSandbox::CubeTemplate(int colour, bool wall)
{
	const std::string name = "kit/cube" + std::to_string(colour);
	LoadErrors errors;
	errors.library = mLibrary.get();
	// The name depends on the colour alone, so a later call with another wall value gets the
	// template already loaded.
	if (!mLoadedCubes.contains(colour))
	{
		nlohmann::json root = {{"name", "Cube" + std::to_string(colour)},
			{"components", nlohmann::json::array({
				{{"type", "ObjectScript"}, {"cubeColors", nlohmann::json::array({nlohmann::json::array({0.5, 0.5, 0.5})})}, {"isFollowingPlayer", false}},
				{{"type", "MeshRenderer"}},
			})}};
		if (!wall)
			root["tag"] = "Obstacles";
		mLibrary->LoadFromText(name, nlohmann::json{{"root", root}}.dump(), errors);
		mLoadedCubes.insert(colour);
	}
	return name;
}

MapCreationScript* CellMapSandbox::CreateMap(const nlohmann::json& fields, LoadErrors& errors)
{
	nlohmann::json component = fields;
	// Set after the copy, so a "type" among the caller's fields is overridden.
	component["type"] = "MapCreationScript";
	const nlohmann::json text = {{"root", {{"name", "Map"}, {"components", nlohmann::json::array({component})}}}};
	errors.library = mLibrary.get();
	// The counter also advances for refused fields, so each attempt has its own template name.
	const Template* t = mLibrary->LoadFromText("kit/map" + std::to_string(mMaps++), text.dump(), errors);
	if (t == nullptr)
		return nullptr;
	GameObject& map = mWorld->scene().Instantiate(*t, Vec3(0.0f), kIdentityQuat);
	return map.GetComponent<MapCreationScript>();
}

} // namespace lineup
