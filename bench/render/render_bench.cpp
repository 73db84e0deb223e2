// Rendering benchmarks: the busiest shipped level drawn by the window's renderer.
//   xvfb-run -a build/bench/render/lineup_render_bench [--benchmark_* options]
// The busiest level is the one whose play frame has the most mesh instances; it is chosen at start.
#include "app/common/AppPaths.h"
#include "app/common/GameContent.h"
#include "engine/core/World.h"
#include "engine/media/Camera.h"
#include "engine/media/MeshRenderer.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/GlHeaders.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/level/LevelScript.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace lineup {
namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr float kFrame = 1.0f / 60.0f;

struct Gl
{
	Window window;
	Renderer renderer;
	RenderTarget target;
};

/// The main scene with level `level` (1-based) in play: past the start screen, the hero standing.
struct Game
{
	Game(GameContent& content, int level)
	{
		world = std::make_unique<World>(content.Project(), 1);
		world->SetTemplates(&content.Library());
		world->SetLogToStderr(false);
		world->prefs().SetInt("CurrentLevelQRT", level);
		LoadErrors errors;
		const Template* main = content.Library().Load(content.Project().mainScene, errors);
		world->scene().Instantiate(*main, Vec3(0.0f), kIdentityQuat);
		for (int i = 0; i < 80; ++i)
			Step(i == 72);
		for (int i = 0; i < 60; ++i)
			Step(false);
	}
	~Game() { world.reset(); }
	void Step(bool go)
	{
		world->input().BeginFrame();
		if (go)
			world->input().Go();
		world->Frame(kFrame);
	}
	std::unique_ptr<World> world;
};

Gl* gGl = nullptr;
GameContent* gContent = nullptr;
int gLevel = 1;

void Report(benchmark::State& state, const DrawList& list)
{
	state.counters["drawCalls"] = gGl->renderer.Stats().drawCalls;
	state.counters["instances"] = static_cast<double>(list.InstanceCount());
	state.counters["triangles"] = static_cast<double>(gGl->renderer.Stats().triangles);
}

/// CPU only: the scene walked into a draw list (renderers, figures and their shadow rays,
/// particles, widgets).
void BM_BuildDrawList(benchmark::State& state)
{
	Game game(*gContent, gLevel);
	DrawListBuilder builder;
	DrawList list;
	for (auto _ : state)
	{
		builder.Build(*game.world, Vec2(kWidth, kHeight), list);
		benchmark::DoNotOptimize(list.opaque[0].data());
	}
	state.counters["instances"] = static_cast<double>(list.InstanceCount());
}

/// GL only: one built list drawn and finished (Mesa's software renderer does its work in glFinish).
void BM_DrawFrame(benchmark::State& state)
{
	Game game(*gContent, gLevel);
	DrawListBuilder builder;
	DrawList list;
	builder.Build(*game.world, Vec2(kWidth, kHeight), list);
	gGl->target.Bind();
	for (auto _ : state)
	{
		gGl->renderer.Draw(list, kWidth, kHeight);
		glFinish();
	}
	Report(state, list);
	state.SetItemsProcessed(state.iterations());
}

/// A whole window frame as the app runs it: the world's frame, the list, the draw.
void BM_WholeFrame(benchmark::State& state)
{
	Game game(*gContent, gLevel);
	DrawListBuilder builder;
	DrawList list;
	gGl->target.Bind();
	for (auto _ : state)
	{
		game.Step(false);
		builder.Build(*game.world, Vec2(kWidth, kHeight), list);
		gGl->renderer.Draw(list, kWidth, kHeight);
		glFinish();
	}
	Report(state, list);
	state.SetItemsProcessed(state.iterations());
}

/// A field of `state.range(0)` cubes (a cell map's worth) seen from above: list building and drawing
/// of one frame, timed apart.
void BM_CubeField(benchmark::State& state)
{
	World world(gContent->Project(), 1);
	GameObject& cam = world.scene().CreateObject("MainCamera");
	cam.SetTag(Tag("MainCamera"));
	cam.AddComponent<Camera>();
	cam.transform().SetPosition({0, 40, -30});
	cam.transform().SetEulerAngles({50, 0, 0});
	const int count = static_cast<int>(state.range(0));
	for (int i = 0; i < count; ++i)
	{
		GameObject& cube = world.scene().CreateObject("Cube");
		cube.transform().SetPosition({static_cast<float>(i % 50) - 25.0f, 0.0f, static_cast<float>(i / 50)});
		cube.AddComponent<MeshRenderer>().SetColor(Color(0.2f + 0.1f * static_cast<float>(i % 7), 0.5f, 0.3f, 1.0f));
	}
	world.Frame(kFrame);
	DrawListBuilder builder;
	DrawList list;
	gGl->target.Bind();
	double buildSeconds = 0.0;
	for (auto _ : state)
	{
		const auto start = std::chrono::steady_clock::now();
		builder.Build(world, Vec2(kWidth, kHeight), list);
		buildSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
		gGl->renderer.Draw(list, kWidth, kHeight);
		glFinish();
	}
	Report(state, list);
	state.counters["buildMs"] = benchmark::Counter(buildSeconds * 1e3 / static_cast<double>(state.iterations()));
	state.SetItemsProcessed(state.iterations());
}

/// The level whose play frame draws the most instances, over the level flow's list.
int BusiestLevel(GameContent& content, std::string& name)
{
	std::vector<const Template*> levels;
	{
		Game probe(content, 1);
		static const Tag levelObject("LevelObject");
		if (const GameObject* flow = probe.world->scene().FindWithTag(levelObject))
			if (const LevelScript* script = flow->GetComponent<LevelScript>())
				for (const TemplateRef& t : script->levels)
					levels.push_back(t.tmpl);
	}
	int best = 1;
	size_t most = 0;
	for (int level = 1; level <= static_cast<int>(levels.size()); ++level)
	{
		Game game(content, level);
		DrawListBuilder builder;
		DrawList list;
		builder.Build(*game.world, Vec2(kWidth, kHeight), list);
		if (list.InstanceCount() > most)
		{
			most = list.InstanceCount();
			best = level;
		}
	}
	const std::string templateName = levels.empty() || levels[best - 1] == nullptr ? "?" : levels[best - 1]->Name();
	name = "level " + std::to_string(best) + ", " + templateName + " (" + std::to_string(most) + " instances)";
	return best;
}

} // namespace
} // namespace lineup

int main(int argc, char** argv)
{
	using namespace lineup;
	benchmark::Initialize(&argc, argv);
	LoadErrors errors;
	std::unique_ptr<GameContent> content = GameContent::Load(DefaultContentDir(), errors);
	if (content == nullptr || !errors.Empty())
	{
		std::fprintf(stderr, "content does not load: %s\n", errors.ToString().c_str());
		return 1;
	}
	auto gl = std::make_unique<Gl>();
	WindowSettings settings;
	settings.hidden = true;
	settings.vsync = false;
	std::string error, warning;
	if (!gl->window.Open(settings, error) || !gl->renderer.Init("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", error, warning) ||
		!gl->target.Resize(kWidth, kHeight))
	{
		std::fprintf(stderr, "no OpenGL 3.3 context: %s\n", error.c_str());
		return 1;
	}
	gGl = gl.get();
	gContent = content.get();
	std::string busiest;
	gLevel = BusiestLevel(*content, busiest);
	benchmark::AddCustomContext("level", busiest);
	benchmark::AddCustomContext("gl", gl->window.GlDescription());
	benchmark::RegisterBenchmark("BM_BuildDrawList", BM_BuildDrawList)->Unit(benchmark::kMicrosecond);
	benchmark::RegisterBenchmark("BM_DrawFrame", BM_DrawFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
	benchmark::RegisterBenchmark("BM_WholeFrame", BM_WholeFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
	benchmark::RegisterBenchmark("BM_CubeField", BM_CubeField)->Arg(3000)->UseRealTime()->Unit(benchmark::kMillisecond);
	benchmark::RunSpecifiedBenchmarks();
	benchmark::Shutdown();
	gGl = nullptr;
	return 0;
}
