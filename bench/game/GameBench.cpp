// Costs of the game as it plays: one frame of game work for the shipped levels and for stress
// levels, the level change, the cell map, and the allocations of a level in play. Run through
// bench/run, which prints these figures against their goals; runs alone like any Google Benchmark
// binary too.
#include "app/common/GameContent.h"
#include "app/common/LevelPlay.h"
#include "bench/game/CountingAllocator.h"
#include "bench/game/GoalTable.h"
#include "bench/game/PlayWorld.h"
#include "bench/game/StressLevels.h"
#include "engine/content/LoadErrors.h"
#include "engine/content/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/media/MeshRenderer.h"
#include "engine/physics/Collider.h"
#include "game/blocks/ObjectScript.h"
#include "game/building/MapCreationScript.h"
#include "game/hero/MainScript.h"
#include "game/level/LevelScript.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lineup {
namespace {

constexpr int kWarmFrames = 60;
// --quick (for profilers): one repetition of fewer iterations.
int gFrames = 300;
int gRepetitions = 5;

/// The fastest repetition: on a shared machine other work slows some repetitions down, never speeds
/// one up, so the fastest is the best estimate of the code's own cost.
double Fastest(const std::vector<double>& v)
{
	return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}
int gLevelChanges = 40;
/// --dump-state=FILE: after each frame case's timed frames, every object's name, world position and
/// rotation in hexadecimal floats, so two builds' runs can be compared bit for bit.
std::string gDumpPath;

void DumpState(const benchmark::State& state, World& world)
{
	if (gDumpPath.empty())
		return;
	std::FILE* f = std::fopen(gDumpPath.c_str(), "a");
	if (f == nullptr)
	{
		std::fprintf(stderr, "cannot open %s for the state dump\n", gDumpPath.c_str());
		std::exit(2);
	}
	std::fprintf(f, "# frame case, first argument %lld, thread %d\n", static_cast<long long>(state.range(0)), state.thread_index());
	for (const GameObject* o : world.scene().Objects())
	{
		if (o == nullptr)
			continue;
		const Vec3 p = o->transform().Position();
		const Quat q = o->transform().Rotation();
		std::fprintf(f, "%s %d %a %a %a %a %a %a %a\n", o->Name().c_str(), o->ActiveInHierarchy() ? 1 : 0, p.x, p.y, p.z, q.w, q.x, q.y, q.z);
	}
	std::fclose(f);
}

/// Times `gFrames` frames of one physics step each (after `kWarmFrames` untimed ones) and counts
/// their allocations.
template <class BeforeFrame>
void TimeFrames(benchmark::State& state, PlayWorld& play, BeforeFrame&& beforeFrame)
{
	const float dt = PlayWorld::StepFrame();
	for (int i = 0; i < kWarmFrames; ++i)
	{
		beforeFrame();
		play.Frame(dt);
	}
	LibraryClock& clock = play.world().libraryClock();
	clock = LibraryClock{};
	clock.on = true;
	const AllocationCount before = AllocationsSoFar();
	const uint64_t madeBefore = play.world().scene().ObjectsMade();
	const auto start = std::chrono::steady_clock::now();
	for (auto _ : state)
	{
		beforeFrame();
		play.Frame(dt);
	}
	const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	const AllocationCount after = AllocationsSoFar();
	clock.on = false;
	DumpState(state, play.world());
	// The libraries' shares of the same frames' wall time: what is left is the game's and engine's.
	if (seconds > 0.0)
	{
		state.counters["physicsStepShare"] = clock.physicsStepSeconds / seconds;
		state.counters["crowdUpdateShare"] = clock.crowdUpdateSeconds / seconds;
	}
	// Levels whose rules make objects in play (spawners, creatures that multiply) allocate for them.
	state.counters["objectsMade"] = benchmark::Counter(static_cast<double>(play.world().scene().ObjectsMade() - madeBefore), benchmark::Counter::kAvgIterations);
	state.counters["allocs"] = benchmark::Counter(static_cast<double>(after.calls - before.calls), benchmark::Counter::kAvgIterations);
	state.counters["allocBytes"] = benchmark::Counter(static_cast<double>(after.bytes - before.bytes), benchmark::Counter::kAvgIterations);
	// A stress level whose hero stopped (ran off, died) would measure something else.
	MainScript* hero = play.hero();
	if (hero == nullptr || !hero->isStarted || hero->isGameEnded)
		state.SkipWithError("the hero left play during the timed frames");
}

void BM_FrameShipped(benchmark::State& state)
{
	PlayWorld play(static_cast<int>(state.range(0)));
	TimeFrames(state, play, [] {});
}

void TimeRun(benchmark::State& state, StressRun run)
{
	if (!run.error.empty())
	{
		state.SkipWithError(run.error.c_str());
		return;
	}
	RouteDriver& route = *run.route;
	TimeFrames(state, *run.play, [&route] { route.BeforeFrame(); });
}

void BM_FrameSingleFile(benchmark::State& state)
{
	TimeRun(state, SingleFileRun(static_cast<int>(state.range(0))));
}

void BM_FrameCrowd(benchmark::State& state)
{
	TimeRun(state, CrowdRun(static_cast<int>(state.range(0))));
}

void BM_FrameZombies(benchmark::State& state)
{
	TimeRun(state, ZombieRun(static_cast<int>(state.range(0))));
}

void BM_FrameGrid(benchmark::State& state)
{
	TimeRun(state, GridRun(static_cast<int>(state.range(0)), static_cast<int>(state.range(1))));
}

/// A shipped level played by the bot as a player would, from the go-on action to the end of its run:
/// every frame of play timed (steady clock), their mean and the dearest one. Each repetition plays
/// the level once in a fresh world.
void BM_PlayShipped(benchmark::State& state)
{
	const int level = static_cast<int>(state.range(0));
	GameContent& content = PlayWorld::Content();
	LoadErrors errors;
	const Template* main = content.Library().Load(content.Project().mainScene, errors);
	double mean = 0.0;
	double worst = 0.0;
	int64_t played = 0;
	bool won = true;
	for (auto _ : state)
	{
		state.PauseTiming();
		World world(content.Project(), 1);
		world.SetTemplates(&content.Library());
		world.SetLogToStderr(false);
		std::vector<double> seconds;
		seconds.reserve(60 * 120);
		LevelPlayOptions options;
		options.level = level;
		options.frameSeconds = &seconds;
		state.ResumeTiming();
		const LevelReport report = PlayLevel(world, *main, options);
		state.PauseTiming();
		won = won && report.won;
		const size_t from = report.startFrame < 0 ? seconds.size() : static_cast<size_t>(report.startFrame);
		double sum = 0.0;
		for (size_t i = from; i < seconds.size(); ++i)
		{
			sum += seconds[i];
			worst = std::max(worst, seconds[i]);
		}
		played = static_cast<int64_t>(seconds.size() - from);
		mean = played > 0 ? sum / static_cast<double>(played) : 0.0;
		state.ResumeTiming();
	}
	if (!won)
		state.SkipWithError("the bot did not win the level");
	state.counters["meanFrameNs"] = mean * 1e9;
	state.counters["worstFrameNs"] = worst * 1e9;
	state.counters["frames"] = static_cast<double>(played);
}

/// The frame of a level change as the go-on action makes it: the level flow destroys the instance
/// and creates the next one (templates, colliders, bodies, nav mesh), and the frame runs on to its
/// end, where the old instance is freed. `level` 0 is the 50-box stress level.
void BM_LevelChange(benchmark::State& state)
{
	PlayWorld play(1);
	const int level = static_cast<int>(state.range(0));
	const int number = level == 0 ? play.AddLevel(FiftyBoxLevel()) : level;
	for (auto _ : state)
	{
		play.StoreLevel(number);
		play.flow().LoadNextLevel(false);
		play.Frame(1.0f / 60.0f);
	}
	if (play.levelRoot() == nullptr)
		state.SkipWithError("the level flow created no level");
}

/// A world of the shipped settings and content without a scene, for the cell map.
struct MapWorld
{
	MapWorld() : world(PlayWorld::Content().Project(), 3)
	{
		world.SetTemplates(&PlayWorld::Content().Library());
		world.SetLogToStderr(false);
	}
	MapCreationScript& Create(int columns, int rows)
	{
		return *world.scene().Instantiate(CellMap(columns, rows), Vec3(0.0f), kIdentityQuat).GetComponent<MapCreationScript>();
	}
	void Clear()
	{
		world.scene().DestroyAllExceptPersistent();
		world.Frame(0.0f);
	}
	World world;
};

/// --dump-state for the cell map: after a repetition's first map (the pass, and the first frame when
/// ready), every object with its serial and its components' states, the model, the next draws of
/// the world's random numbers and, once ready, what a ray down each cell's centre hits.
void DumpMap(const benchmark::State& state, World& world, const MapCreationScript& map, bool ready)
{
	if (gDumpPath.empty())
		return;
	DumpState(state, world);
	std::FILE* f = std::fopen(gDumpPath.c_str(), "a");
	if (f == nullptr)
	{
		std::fprintf(stderr, "cannot open %s for the state dump\n", gDumpPath.c_str());
		std::exit(2);
	}
	std::fprintf(f, "# cell map %lld x %lld, %s\n", static_cast<long long>(state.range(0)), static_cast<long long>(state.range(1)), ready ? "ready" : "created");
	for (const GameObject* o : world.scene().Objects())
	{
		if (o == nullptr)
			continue;
		std::fprintf(f, "%llu %s tag %d layer %d destroyed %d:", static_cast<unsigned long long>(o->Serial()), o->Name().c_str(), static_cast<int>(o->GetTag().Id()), o->Layer(), o->IsDestroyed() ? 1 : 0);
		for (const auto& c : o->Components())
		{
			std::fprintf(f, " %s %d%d%d", c->TypeName(), c->IsEnabled() ? 1 : 0, c->IsActiveAndEnabled() ? 1 : 0, c->IsStarted() ? 1 : 0);
			if (const auto* r = dynamic_cast<const MeshRenderer*>(c.get()))
			{
				const Color colour = r->MaterialColor();
				std::fprintf(f, " colour %a %a %a %a", colour.r, colour.g, colour.b, colour.a);
			}
			else if (const auto* block = dynamic_cast<const ObjectScript*>(c.get()))
				std::fprintf(f, " cell %d alive %d", block->uniqueID, block->isAlive ? 1 : 0);
			else if (const auto* collider = dynamic_cast<const Collider*>(c.get()))
				std::fprintf(f, " physics %llu", static_cast<unsigned long long>(collider->PhysicsSerial()));
		}
		std::fputc('\n', f);
	}
	std::fprintf(f, "cubes");
	for (const ObjectRef& cube : map.CubeObjects())
		std::fprintf(f, " %llu", cube.Get() == nullptr ? 0ull : static_cast<unsigned long long>(cube.Get()->Serial()));
	std::fprintf(f, "\nbanned");
	for (int c : map.BannedColors())
		std::fprintf(f, " %d", c);
	std::fprintf(f, "\nmap");
	for (int x = 0; x < state.range(0); ++x)
		for (int y = 0; y < state.range(1); ++y)
			std::fprintf(f, " %d%s", map.ColorAt(x, y), map.IsClosed(x, y) ? "c" : "");
	// A copy draws: the world's own sequence goes on untouched.
	Random next = world.random();
	std::fprintf(f, "\nnext draws %d %d %d %d\n", next.Range(0, 1 << 30), next.Range(0, 1 << 30), next.Range(0, 1 << 30), next.Range(0, 1 << 30));
	if (ready)
		for (int x = 0; x < state.range(0); ++x)
			for (int y = 0; y < state.range(1); ++y)
			{
				const Vec3 centre = map.TransformCellToPosition(x * MapCreationScript::v + y);
				const std::optional<RaycastHit> hit = world.physics().Raycast(centre + Vec3(0.0f, 5.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f), 10.0f);
				if (hit)
					std::fprintf(f, "ray %d %d %llu %a %a %a %a\n", x, y, static_cast<unsigned long long>(hit->collider->gameObject().Serial()), hit->distance, hit->normal.x, hit->normal.y, hit->normal.z);
				else
					std::fprintf(f, "ray %d %d none\n", x, y);
			}
	std::fclose(f);
}

/// The map's creation pass; with `ready` on, the first frame after it too (one physics step), in
/// which its cubes start and their colliders' Bullet objects are built and put in the world.
void CellMapCreate(benchmark::State& state, bool ready)
{
	const int columns = static_cast<int>(state.range(0));
	const int rows = static_cast<int>(state.range(1));
	MapWorld maps;
	size_t cubes = 0;
	// Google Benchmark may run a case more than once to size it, as often as its speed asks: the
	// dump is written once per case, so two builds' dumps hold the same.
	static std::set<std::pair<bool, int64_t>> dumped;
	bool dump = dumped.insert({ready, state.range(0)}).second;
	for (auto _ : state)
	{
		MapCreationScript& map = maps.Create(columns, rows);
		cubes = map.CubeObjects().size();
		if (ready)
			maps.world.Frame(PlayWorld::StepFrame());
		state.PauseTiming();
		if (dump)
			DumpMap(state, maps.world, map, ready);
		dump = false;
		maps.Clear();
		state.ResumeTiming();
	}
	state.counters["cells"] = static_cast<double>(columns) * rows;
	state.counters["cubes"] = static_cast<double>(cubes);
}

void BM_CellMapCreate(benchmark::State& state)
{
	CellMapCreate(state, false);
}

void BM_CellMapReady(benchmark::State& state)
{
	CellMapCreate(state, true);
}

void BM_CellMapPath(benchmark::State& state)
{
	const int columns = static_cast<int>(state.range(0));
	const int rows = static_cast<int>(state.range(1));
	MapWorld maps;
	MapCreationScript& map = maps.Create(columns, rows);
	size_t length = 0;
	for (auto _ : state)
	{
		const std::optional<std::vector<int>> way = map.FindThePath((columns / 2) * MapCreationScript::v, rows - 1, 2);
		if (!way)
		{
			state.SkipWithError("no way across the field");
			break;
		}
		length = way->size();
	}
	state.counters["cells"] = static_cast<double>(length);
}

void RegisterAll()
{
	auto frame = [](const char* name, void (*fn)(benchmark::State&)) {
		return benchmark::RegisterBenchmark(name, fn)
			->Iterations(gFrames)
			->Repetitions(gRepetitions)
			->ComputeStatistics("min", Fastest)
			->Unit(benchmark::kMicrosecond);
	};
	// The cell map first: its 100,000-object passes are measured on a heap that no other case has
	// fragmented yet (later in the process they cost about a quarter more).
	auto map = [](const char* name, void (*fn)(benchmark::State&)) {
		return benchmark::RegisterBenchmark(name, fn)
			->ArgNames({"columns", "rows"})
			->Repetitions(gRepetitions)
			->ComputeStatistics("min", Fastest)
			->Unit(benchmark::kMillisecond);
	};
	map("CellMap/create", BM_CellMapCreate)->Args({20, 100})->Args({100, 1000});
	map("CellMap/ready", BM_CellMapReady)->Args({20, 100})->Args({100, 1000});
	map("CellMap/findThePath", BM_CellMapPath)->Args({100, 1000});
	frame("Frame/shipped", BM_FrameShipped)->ArgName("level")->DenseRange(1, PlayWorld::ShippedLevelCount());
	frame("Frame/singleFile", BM_FrameSingleFile)->ArgName("figures")->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Arg(1600);
	frame("Frame/crowd", BM_FrameCrowd)->ArgName("agents")->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(800);
	frame("Frame/zombies", BM_FrameZombies)->ArgName("zombies")->Arg(100);
	frame("Frame/grid", BM_FrameGrid)->ArgNames({"columns", "rows"})->Args({20, 100});
	benchmark::RegisterBenchmark("Play/shipped", BM_PlayShipped)
		->ArgName("level")
		->DenseRange(1, PlayWorld::ShippedLevelCount())
		->Iterations(1)
		->Repetitions(gRepetitions)
		->ComputeStatistics("min", Fastest)
		->Unit(benchmark::kMillisecond);
	benchmark::RegisterBenchmark("LevelChange", BM_LevelChange)
		->ArgName("level")
		->DenseRange(0, PlayWorld::ShippedLevelCount())
		->Iterations(gLevelChanges)
		->Repetitions(gRepetitions)
		->ComputeStatistics("min", Fastest)
		->Unit(benchmark::kMicrosecond);
}

} // namespace
} // namespace lineup

int main(int argc, char** argv)
{
	using namespace lineup;
	// Options of our own come out before Google Benchmark reads the rest.
	GoalTableOptions options;
	int kept = 1;
	for (int i = 1; i < argc; ++i)
	{
		if (std::strncmp(argv[i], "--goals", 7) == 0 && argv[i][7] == '\0')
			options.print = true;
		else if (std::strcmp(argv[i], "--quick") == 0)
		{
			gFrames = 60;
			gRepetitions = 1;
			gLevelChanges = 10;
		}
		else if (std::strncmp(argv[i], "--content=", 10) == 0)
			PlayWorld::SetContentDir(argv[i] + 10);
		else if (std::strncmp(argv[i], "--dump-state=", 13) == 0)
			gDumpPath = argv[i] + 13;
		else if (std::strncmp(argv[i], "--render-results=", 17) == 0)
			options.renderResults = argv[i] + 17;
		else
			argv[kept++] = argv[i];
	}
	argc = kept;
	options.repetitions = gRepetitions;
	benchmark::Initialize(&argc, argv);
	if (benchmark::ReportUnrecognizedArguments(argc, argv))
		return 2;
	RegisterAll();
	GoalTable table(options);
	benchmark::RunSpecifiedBenchmarks(&table);
	benchmark::Shutdown();
	return table.Finish();
}
