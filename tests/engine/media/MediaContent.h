#pragma once
// #include "engine/media/MediaContent.h": a world over a scratch content folder whose assets a test
// writes, with the animation and media components registered (no game code).
#include "engine/content/ComponentRegistry.h"
#include "engine/content/LoadErrors.h"
#include "engine/content/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace lineup {

class MediaContent
{
public:
	static constexpr float kFrame = 1.0f / 60.0f;

	MediaContent()
	{
		static std::atomic<int> counter{0};
		dir = std::filesystem::temp_directory_path() / ("lineup-media-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
		std::filesystem::create_directories(dir / "assets" / "animators");
		RegisterAnimComponents(registry);
		RegisterMediaComponents(registry);
		library = std::make_unique<TemplateLibrary>(registry, project, dir);
		world = std::make_unique<World>(project);
		world->SetTemplates(library.get());
		world->SetTrace(&trace);
		world->SetLogToStderr(false);
	}
	~MediaContent()
	{
		world.reset();
		library.reset();
		std::error_code ec;
		std::filesystem::remove_all(dir, ec);
	}
	MediaContent(const MediaContent&) = delete;
	MediaContent& operator=(const MediaContent&) = delete;

	/// Writes content/assets/<name>.json.
	void WriteAsset(const std::string& name, const std::string& json)
	{
		std::ofstream(dir / "assets" / (name + ".json")) << json;
	}

	/// Loads a template from text; null with `errors` filled when it does not load.
	const Template* Load(const std::string& name, const std::string& text)
	{
		errors = LoadErrors();
		errors.library = library.get();
		return library->LoadFromText(name, text, errors);
	}
	/// Loads and instantiates; an empty stand-in object after a test failure.
	GameObject& Spawn(const std::string& name, const std::string& text)
	{
		const Template* t = Load(name, text);
		if (t == nullptr)
		{
			ADD_FAILURE() << name << " does not load: " << errors.ToString();
			return world->scene().CreateObject(name);
		}
		return world->scene().Instantiate(*t, Vec3(0.0f), kIdentityQuat);
	}

	void Frames(int count, float dt = kFrame)
	{
		for (int i = 0; i < count; ++i)
			world->Frame(dt);
	}

	/// Trace lines written by World::Log.
	std::vector<std::string> LogLines() const
	{
		std::vector<std::string> out;
		for (const auto& e : trace.Of("log"))
			out.push_back(e.value("text", ""));
		return out;
	}

	std::filesystem::path dir;
	ProjectSettings project = ProjectSettings::Defaults();
	ComponentRegistry registry;
	std::unique_ptr<TemplateLibrary> library;
	RecordingTrace trace;
	std::unique_ptr<World> world;
	LoadErrors errors;
};

/// Whether some error's field is exactly `field` and its message contains `text`.
inline bool HasError(const LoadErrors& errors, const std::string& field, const std::string& text = "")
{
	for (const LoadError& e : errors.List())
		if (e.field == field && e.message.find(text) != std::string::npos)
			return true;
	return false;
}

} // namespace lineup
