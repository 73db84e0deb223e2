#pragma once
// #include "game/support/GameFixture.h" (tests/ is on the test include path).
// A small game world for tests: project settings, every registered component, a template library
// over a content folder, a recorded trace and analytics, and helpers to build and run a scene.
//
//   GameFixture game;                          // the repository's content/ and project.json
//   game.CreateGround({0, 0, 0}, {20, 1, 40});
//   GameObject& hero = game.Spawn("templates/player", {0, 1, 0});
//   game.Go();                                 // the go-on action, delivered with the next frame
//   game.Simulate(1.5f);
//   EXPECT_EQ(game.trace.Of("level").size(), 1u);
//
// Use it as a member or as a second base of a testing::Test. Failures to load content are reported
// as test failures (ADD_FAILURE) naming the file, object and field, never as crashes.
#include "engine/content/ComponentRegistry.h"
#include "engine/content/LoadErrors.h"
#include "engine/content/Project.h"
#include "engine/content/Template.h"
#include "engine/core/Trace.h"
#include "engine/core/World.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Input.h"
#include "game/GameComponents.h"
#include "game/common/Tags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lineup {

/// The repository's content folder.
inline std::filesystem::path RepoContentDir()
{
	return std::filesystem::path(LINEUP_SOURCE_DIR) / "content";
}

/// Settings of `contentDir`/project.json; the engine defaults if the file does not exist. A file
/// that exists but does not load is a test failure (and the defaults are used).
inline ProjectSettings ProjectOf(const std::filesystem::path& contentDir)
{
	const std::filesystem::path file = contentDir / "project.json";
	if (!std::filesystem::exists(file))
		return ProjectSettings::Defaults();
	LoadErrors errors;
	std::optional<ProjectSettings> p = ProjectSettings::Load(file, errors);
	if (!p)
	{
		ADD_FAILURE() << "project settings do not load: " << errors.ToString();
		return ProjectSettings::Defaults();
	}
	return *p;
}

class GameFixture
{
public:
	/// Seconds of one frame: the headless runner's fixed real frame time.
	static constexpr float kFrame = 1.0f / 60.0f;

	/// A world over the repository's content folder.
	GameFixture() : GameFixture(RepoContentDir()) {}
	/// A world over `contentDir` with its project.json (or the engine defaults when it has none).
	explicit GameFixture(const std::filesystem::path& contentDir, uint32_t seed = 1)
		: GameFixture(ProjectOf(contentDir), contentDir, seed)
	{
	}
	/// A world with explicit settings; `contentDir` may not exist (templates then come from LoadText).
	GameFixture(const ProjectSettings& settings, const std::filesystem::path& contentDir, uint32_t seed = 1) : project(settings)
	{
		RegisterEngineComponents(registry);
		RegisterGameComponents(registry);
		library = std::make_unique<TemplateLibrary>(registry, project, contentDir);
		world = std::make_unique<World>(project, seed);
		world->SetTemplates(library.get());
		world->SetTrace(&trace);
		world->SetLogToStderr(false);
		world->analytics().SetSink(&analytics);
	}
	~GameFixture()
	{
		// The world's objects refer to the library's prototypes: free them first.
		world.reset();
	}
	GameFixture(const GameFixture&) = delete;
	GameFixture& operator=(const GameFixture&) = delete;

	Scene& scene() { return world->scene(); }

	/// A template by name ("templates/person", "levels/level01", "main"), or null after a test failure.
	const Template* Load(const std::string& name)
	{
		LoadErrors errors;
		errors.library = library.get();
		const Template* t = library->Load(name, errors);
		if (t == nullptr)
			ADD_FAILURE() << "template \"" << name << "\" does not load: " << errors.ToString();
		return t;
	}
	/// A template from text, known under `name` to later references; null after a test failure.
	const Template* LoadText(const std::string& name, const std::string& text)
	{
		LoadErrors errors;
		errors.library = library.get();
		const Template* t = library->LoadFromText(name, text, errors);
		if (t == nullptr)
			ADD_FAILURE() << "template \"" << name << "\" does not load: " << errors.ToString();
		return t;
	}

	/// Creates a template's objects at `at`, turned by `yawDegrees`. On a load failure an empty
	/// object named after the template stands in (the test has already failed).
	GameObject& Spawn(const std::string& templateName, const Vec3& at = Vec3(0.0f), float yawDegrees = 0.0f)
	{
		const Template* t = Load(templateName);
		if (t == nullptr)
		{
			GameObject& stand = scene().CreateObject(templateName);
			stand.transform().SetPosition(at);
			return stand;
		}
		return Spawn(*t, at, yawDegrees);
	}
	GameObject& Spawn(const Template& t, const Vec3& at = Vec3(0.0f), float yawDegrees = 0.0f)
	{
		return scene().Instantiate(t, at, EulerToQuat(Vec3(0.0f, yawDegrees, 0.0f)));
	}
	/// The main scene named by the project settings, at the origin.
	GameObject& SpawnMain() { return Spawn(project.mainScene); }

	/// A static ground slab tagged "Ground" on the "Ground" layer (layer 0 if the project has none),
	/// centred at `center` with full extents `size`.
	GameObject& CreateGround(const Vec3& center, const Vec3& size)
	{
		const int layer = project.LayerByName("Ground");
		const std::string text = nlohmann::json{{"root",
			{{"name", "Ground"},
			 {"tag", "Ground"},
			 {"layer", layer < 0 ? 0 : layer},
			 {"components", nlohmann::json::array({{{"type", "BoxCollider"}, {"size", {size.x, size.y, size.z}}}})}}}}
									 .dump();
		const Template* t = LoadText("test/ground" + std::to_string(mGroundCount++), text);
		if (t == nullptr)
		{
			GameObject& stand = scene().CreateObject("Ground");
			stand.transform().SetPosition(center);
			return stand;
		}
		return scene().Instantiate(*t, center, kIdentityQuat);
	}

	// Input for the next frame (edges hold for that one frame, as in the headless runner).
	void Go() { mNextInput.push_back([](Input& in) { in.Go(); }); }
	void PointerDown(const Vec2& pixels) { mNextInput.push_back([pixels](Input& in) { in.PointerDown(pixels); }); }
	void PointerMove(const Vec2& pixels) { mNextInput.push_back([pixels](Input& in) { in.PointerMove(pixels); }); }
	void PointerUp(const Vec2& pixels) { mNextInput.push_back([pixels](Input& in) { in.PointerUp(pixels); }); }

	/// One frame of `dt` real seconds, with the input queued since the last frame.
	void Frame(float dt = kFrame)
	{
		Input& in = world->input();
		in.BeginFrame();
		for (auto& feed : mNextInput)
			feed(in);
		mNextInput.clear();
		world->Frame(dt);
	}
	void Frames(int count)
	{
		for (int i = 0; i < count; ++i)
			Frame();
	}
	/// Whole frames of 1/60 s covering `seconds` (rounded to the nearest frame).
	void Simulate(float seconds) { Frames(static_cast<int>(std::lround(seconds / kFrame))); }

	/// The first active object with the tag, or null.
	GameObject* Find(const Tag& tag) const { return world->scene().FindWithTag(tag); }
	/// Component T on the first active object with the tag, or null.
	template <class T>
	T* FindComponent(const Tag& tag) const
	{
		GameObject* o = Find(tag);
		return o == nullptr ? nullptr : o->GetComponent<T>();
	}

	/// Reports sent so far with this name ("game_started", "game_finished").
	std::vector<AnalyticsReport> Reports(const std::string& name) const
	{
		std::vector<AnalyticsReport> out;
		for (const auto& r : analytics.reports)
			if (r.name == name)
				out.push_back(r);
		return out;
	}

	ProjectSettings project;
	ComponentRegistry registry;
	std::unique_ptr<TemplateLibrary> library;
	RecordingTrace trace;
	RecordingAnalyticsSink analytics;
	std::unique_ptr<World> world;

private:
	std::vector<std::function<void(Input&)>> mNextInput;
	int mGroundCount = 0;
};

} // namespace lineup
