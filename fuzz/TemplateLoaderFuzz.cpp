// libFuzzer target: any text read as a template by a library that knows every engine and game
// component, the shipped project settings and the shipped content folder (so nested templates,
// animator controllers, materials and clips resolve as in the game).
//
// Holds: loading ends either in a template and no error, or in no template and at least one error
// that names its file and says what is wrong. A template that loads is also created in a world and
// played for a few frames: content the loader accepts must not crash the game either.
#include "engine/content/ComponentRegistry.h"
#include "engine/content/LoadErrors.h"
#include "engine/content/Project.h"
#include "engine/content/Template.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/GameComponents.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

namespace {

using namespace lineup;

struct Shared
{
	ComponentRegistry registry;
	ProjectSettings project = ProjectSettings::Defaults();
	std::filesystem::path content = std::filesystem::path(LINEUP_SOURCE_DIR) / "content";

	Shared()
	{
		RegisterEngineComponents(registry);
		RegisterGameComponents(registry);
		LoadErrors errors;
		if (auto loaded = ProjectSettings::Load(content / "project.json", errors))
			project = *loaded;
	}
};

Shared& Setup()
{
	static Shared shared;
	return shared;
}

// Frames a loaded template is played for: enough for Awake, Start and a few physics steps.
constexpr int kFrames = 6;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	Shared& shared = Setup();
	const std::string_view text(reinterpret_cast<const char*>(data), size);
	// A fresh library per input: nothing one input loads or refuses changes the next.
	TemplateLibrary library(shared.registry, shared.project, shared.content);
	LoadErrors errors;
	errors.library = &library;
	const Template* loaded = library.LoadFromText("fuzz/input", text, errors);
	if ((loaded == nullptr) == errors.Empty())
		std::abort(); // a template with errors, or a refusal without one
	for (const LoadError& e : errors.List())
		if (e.file.empty() || e.message.empty())
			std::abort();
	if (loaded == nullptr)
		return 0;

	World world(shared.project);
	world.SetTemplates(&library);
	world.scene().Instantiate(*loaded, Vec3(0.0f), kIdentityQuat);
	for (int i = 0; i < kFrames; ++i)
	{
		world.input().BeginFrame();
		world.Frame(1.0f / 60.0f);
	}
	return 0;
}
