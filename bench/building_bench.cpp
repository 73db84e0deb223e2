// Costs of the cell map: the creation pass, the path search and a cluster removal at level and at
// full grid size.
#include "engine/content/ComponentRegistry.h"
#include "engine/content/Template.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/GameComponents.h"
#include "game/building/MapCreationScript.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lineup {
namespace {

// Cells are passed around as one int, x * v + y, and taken apart again with / v and % v. That
// holds only while y is at least 0 and below v.
constexpr int v = MapCreationScript::v;
// The four neighbours that share an edge; clusters in the plain model do not spread diagonally.
// The order also decides which neighbour draws the next random number.
constexpr int kEdges[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};

/// A world with every component, cube templates "bench/obstacle" (tagged "Obstacles") and
/// "bench/wall" (a plain block each: ObjectScript and MeshRenderer, no physics), and maps made from
/// MapCreationScript fields.
struct MapWorld
{
	ProjectSettings project = ProjectSettings::Defaults();
	ComponentRegistry registry;
	std::unique_ptr<TemplateLibrary> library;
	std::unique_ptr<World> world;
	int maps = 0;

	MapWorld()
	{
		// Components are registered before the library loads templates that name them by type.
		RegisterEngineComponents(registry);
		RegisterGameComponents(registry);
		library = std::make_unique<TemplateLibrary>(registry, project, std::filesystem::path());
		world = std::make_unique<World>(project, 3);
		world->SetTemplates(library.get());
		world->SetLogToStderr(false);
		for (const char* name : {"obstacle", "wall"})
		{
			// In nlohmann's brace lists, a list made up of pairs that start with a string becomes
			// an object; a list of anything else becomes an array.
			nlohmann::json root = {{"name", name}, {"components", {
				{{"type", "ObjectScript"}, {"cubeColors", {{0.5, 0.5, 0.5}}}, {"isFollowingPlayer", false}}, {{"type", "MeshRenderer"}}}}};
			if (std::string(name) == "obstacle")
				root["tag"] = "Obstacles";
			LoadErrors errors;
			library->LoadFromText(std::string("bench/") + name, nlohmann::json{{"root", root}}.dump(), errors);
		}
	}
	// The world goes before the library it was given, whatever order the members are declared in.
	~MapWorld() { world.reset(); }

	// Takes the fields by value because it adds the type to them. The counter gives each call its
	// own template name (bench/map0, bench/map1). Throws when the template does not load. The
	// reference points into this world, so it must not be used once the MapWorld is gone.
	MapCreationScript& Map(nlohmann::json fields)
	{
		fields["type"] = "MapCreationScript";
		LoadErrors errors;
		const Template* t = library->LoadFromText("bench/map" + std::to_string(maps++),
			nlohmann::json{{"root", {{"name", "Map"}, {"components", {fields}}}}}.dump(), errors);
		if (t == nullptr)
			throw std::runtime_error(errors.ToString());
		return *world->scene().Instantiate(*t, Vec3(0.0f), kIdentityQuat).GetComponent<MapCreationScript>();
	}
};

/// Three colours (weights 5, 3, 2), the last of them walls; clusters of 30 %, holes of 20 %.
nlohmann::json LevelFields(int w, int h)
{
	return {{"mapWidth", w}, {"mapHeight", h}, {"cubeChances", {5, 3, 2}}, {"sameColorChance", {30, 30, 30}}, {"chanceOfHole", 20},
		{"cubePrefabs", {"bench/obstacle", "bench/obstacle", "bench/wall"}}};
}

// The timed span is the whole Map call: building the JSON and loading the template count along
// with the creation pass.
void BM_CreateMap(benchmark::State& state)
{
	const int w = static_cast<int>(state.range(0));
	const int h = static_cast<int>(state.range(1));
	size_t cubes = 0;
	for (auto _ : state)
	{
		// A fresh world each time: it frees its objects in one sweep when it goes.
		state.PauseTiming();
		auto mw = std::make_unique<MapWorld>();
		state.ResumeTiming();
		MapCreationScript& m = mw->Map(LevelFields(w, h));
		cubes = m.CubeObjects().size();
		// Freeing the world is left out of the time. `m` dangles after the reset, which is why the
		// cube count is read first.
		state.PauseTiming();
		mw.reset();
		state.ResumeTiming();
	}
	state.counters["cubes"] = static_cast<double>(cubes);
}
BENCHMARK(BM_CreateMap)->Args({20, 100})->Args({100, 1000})->Unit(benchmark::kMillisecond);

/// The bookkeeping of the creation pass as plain lists (membership and cube look-ups by linear
/// scans, removal by erasing), on the model alone: no objects. What the indexes save.
void BM_CreateMapPlainListsModel(benchmark::State& state)
{
	const int w = static_cast<int>(state.range(0));
	const int h = static_cast<int>(state.range(1));
	for (auto _ : state)
	{
		// Seeded inside the loop, so that each iteration draws the same numbers and does the same
		// work.
		Random rnd(3);
		std::vector<int> map(static_cast<size_t>(w * h)), closed(static_cast<size_t>(w * h)), cubes;
		// Turns a cell number into a dense index: with h = 100, cell 3 * v + 7 is element 307.
		auto at = [&](std::vector<int>& g, int c) -> int& { return g[static_cast<size_t>(c / v * h + c % v)]; };
		auto in = [](const std::vector<int>& l, int c) { return std::find(l.begin(), l.end(), c) != l.end(); };
		// Grows a cluster in waves from `ind`, which belongs to it without being asked. `join`
		// comes last in the test, so it draws a random number only for cells inside the map that
		// are not yet taken. A cell that was refused can be asked again from another neighbour,
		// with a new draw.
		auto grow = [&](int ind, auto join) {
			std::vector<int> members{ind}, wave{ind};
			for (;;)
			{
				std::vector<int> next;
				for (int cell : wave)
					for (const auto& o : kEdges)
					{
						// `n` means nothing for a neighbour outside the map: y = -1 gives x * v -
						// 1, which reads as a cell of column x - 1. The bounds are therefore
						// tested on nx and ny before `n` is used.
						const int nx = cell / v + o[0], ny = cell % v + o[1], n = nx * v + ny;
						if (nx >= 0 && nx < w && ny >= 0 && ny < h && !in(members, n) && !in(next, n) && join(n))
							next.push_back(n);
					}
				if (next.empty())
					return members;
				wave = next;
				members.insert(members.end(), next.begin(), next.end());
			}
		};
		// Gives the position in `cubes`, or -1 when the cell has no cube left. A cell is listed at
		// most once, so scanning from the back changes only the cost.
		auto find = [&](int cell) {
			for (size_t i = cubes.size(); i-- > 0;)
				if (cubes[i] == cell)
					return static_cast<int>(i);
			return -1;
		};
		for (int x = 0; x < w; ++x)
			for (int y = 0; y < h; ++y)
			{
				const int r = rnd.Range(0, 10);
				// The weights 5, 3, 2 as running limits: 0 to 4 is colour 0, 5 to 7 is colour 1,
				// the rest colour 2.
				at(map, x * v + y) = r < 5 ? 0 : (r < 8 ? 1 : 2);
				cubes.push_back(x * v + y);
			}
		// The cluster pass. `grow` finishes before its members are closed, so `closed` does not
		// change under a growing cluster.
		for (int x = 0; x < w; ++x)
			for (int y = 0; y < h; ++y)
				if (!at(closed, x * v + y) && rnd.Range(0, 100) < 30)
					for (int m : grow(x * v + y, [&](int n) { return !at(closed, n) && rnd.Range(0, 100) < 30; }))
						if (const int i = find(m); i >= 0)
						{
							// Moves the cube to the end of the list; the list keeps its length in
							// this pass.
							cubes.erase(cubes.begin() + i);
							cubes.push_back(m);
							at(closed, m) = 1;
						}
		// The hole pass starts with all cells open again, including those that joined a cluster.
		std::fill(closed.begin(), closed.end(), 0);
		for (int x = 0; x < w; ++x)
			for (int y = 0; y < h; ++y)
				if (!at(closed, x * v + y) && rnd.Range(0, 100) < 20)
					for (int m : grow(x * v + y, [&](int n) { return at(map, n) != -1 && !at(closed, n) && rnd.Range(0, 100) < 20; }))
						if (const int i = find(m); i >= 0)
						{
							// A hole loses its cube for good, so here the list shrinks.
							at(map, m) = -1;
							at(closed, m) = 1;
							cubes.erase(cubes.begin() + i);
						}
		benchmark::DoNotOptimize(cubes.data());
	}
}
BENCHMARK(BM_CreateMapPlainListsModel)->Args({20, 100})->Args({100, 1000})->Unit(benchmark::kMillisecond);

/// An empty field with 20 % obstacle cubes (colour 0) and 3 % walls (colour 1, banned).
MapCreationScript& ObstacleField(MapWorld& mw, int w, int h)
{
	MapCreationScript& m = mw.Map({{"generateMap", false}, {"mapWidth", w}, {"mapHeight", h}, {"cubeChances", {1}}, {"sameColorChance", {0}},
		{"cubePrefabs", {"bench/obstacle"}}});
	m.AddColorToBanned(1);
	// The fixed seed gives both path benchmarks the same field for the same size.
	Random rnd(9);
	for (int x = 0; x < w; ++x)
		for (int y = 0; y < h; ++y)
		{
			const int r = rnd.Range(0, 100);
			m.SetCellColor(x, y, r < 20 ? 0 : (r < 23 ? 1 : -1));
		}
	// Empties the cell from which the middle search starts, which might otherwise have drawn a
	// wall.
	m.SetCellColor(w / 2, 0, -1);
	return m;
}

void BM_FindThePath(benchmark::State& state)
{
	const int w = static_cast<int>(state.range(0));
	const int h = static_cast<int>(state.range(1));
	MapWorld mw;
	MapCreationScript& m = ObstacleField(mw, w, h);
	size_t length = 0;
	for (auto _ : state)
	{
		// From row 0 of the middle column to the last row. The 2 matches the trials from -2 to 2
		// in the plain version below.
		const std::optional<std::vector<int>> way = m.FindThePath((w / 2) * v, h - 1, 2);
		if (!way)
		{
			state.SkipWithError("no way across the field");
			break;
		}
		length = way->size();
	}
	state.counters["cells"] = static_cast<double>(length);
}
BENCHMARK(BM_FindThePath)->Args({20, 100})->Args({100, 1000})->Unit(benchmark::kMillisecond);

/// The same FindThePath (the five column trials and the final search) on a plain ordered list:
/// linear insertion, erasing the front, every stale entry expanded again. What the blocks save.
void BM_FindThePathPlainList(benchmark::State& state)
{
	const int w = static_cast<int>(state.range(0));
	const int h = static_cast<int>(state.range(1));
	MapWorld mw;
	const MapCreationScript& m = ObstacleField(mw, w, h);
	std::vector<float> cost(static_cast<size_t>(w * h));
	std::vector<int> parent(static_cast<size_t>(w * h));
	std::vector<int> open;
	auto search = [&](int s, int endZ) {
		// 99999 marks a cell as not reached. Real costs stay below it: a step adds at most about
		// 0.64, so even 100,000 steps come to roughly 64,000.
		std::fill(cost.begin(), cost.end(), 99999.0f);
		auto c = [&](int cell) -> float& { return cost[static_cast<size_t>(cell / v * h + cell % v)]; };
		c(s) = m.ColorAt(s / v, s % v) != -1 ? 0.5f : 0.0f;
		open.assign(1, s);
		while (!open.empty())
		{
			// The head stays at the front while its neighbours are inserted, and is erased after
			// them.
			const int head = open.front();
			const int cx = head / v, cy = head % v;
			const float cur = c(head);
			int found = -1;
			for (int i = -1; i <= 1; ++i)
				for (int j = -1; j <= 1; ++j)
				{
					const int nx = cx + i, ny = cy + j;
					if ((i == 0 && j == 0) || nx < 0 || nx >= w || ny < 0 || ny >= h)
						continue;
					float step;
					if (i == 0 || j == 0)
					{
						if (m.ColorIsBanned(m.ColorAt(nx, ny)))
							continue;
						step = (cur + (m.ColorAt(nx, ny) == -1 ? 0.0f : 0.5f)) + 0.1f;
					}
					else
					{
						// A diagonal step also brushes the two cells beside it. One wall among the
						// three blocks it; cubes add 0.5 once, however many there are, so the step
						// costs about 0.14 or 0.64.
						const int a = m.ColorAt(nx, ny), b = m.ColorAt(cx, cy + j), d = m.ColorAt(cx + i, cy);
						if (m.ColorIsBanned(a) || m.ColorIsBanned(b) || m.ColorIsBanned(d))
							continue;
						step = (cur + (a == -1 && b == -1 && d == -1 ? 0.0f : 0.5f)) + 0.1f * 1.4142135f;
					}
					const int n = nx * v + ny;
					// Only a strictly cheaper way enters the list. Since each step costs
					// something, going round in a circle never qualifies and the search ends.
					if (step < c(n))
					{
						c(n) = step;
						parent[static_cast<size_t>(nx * h + ny)] = head;
						size_t at = open.size();
						// Starts at 1 so that nothing lands before the head, which the erase below
						// expects at the front. Equal costs queue behind earlier ones.
						for (size_t k = 1; k < open.size(); ++k)
							if (c(open[k]) > step)
							{
								at = k;
								break;
							}
						open.insert(open.begin() + static_cast<std::ptrdiff_t>(at), n);
						if (ny >= endZ)
							found = n;
					}
				}
			// The search stops at the first head that reaches the last row, but only after all its
			// neighbours were tried; the last one that qualified is returned.
			open.erase(open.begin());
			if (found != -1)
				return found;
		}
		return -1;
	};
	for (auto _ : state)
	{
		int goal = -1;
		// For w = 20 the trials start in columns 8 to 12. Their results are overwritten, as only
		// their cost matters here; the middle column is then searched once more as the final
		// search.
		for (int i = -2; i <= 2; ++i)
			goal = search((w / 2 + i) * v, h - 1);
		goal = search((w / 2) * v, h - 1);
		benchmark::DoNotOptimize(goal);
	}
}
BENCHMARK(BM_FindThePathPlainList)->Args({20, 100})->Args({100, 1000})->Unit(benchmark::kMillisecond);

void BM_RemoveIndexCluster(benchmark::State& state)
{
	int taken = 0;
	for (auto _ : state)
	{
		// Removal uses the cluster up, so each iteration needs a new map, built off the clock.
		state.PauseTiming();
		auto mw = std::make_unique<MapWorld>();
		// 40 × 25 cubes of one colour: one cluster of 1,000.
		MapCreationScript& m = mw->Map({{"mapWidth", 40}, {"mapHeight", 25}, {"cubeChances", {1}}, {"sameColorChance", {0}},
			{"chanceOfHole", 0}, {"singleCubeDestruction", false}, {"cubePrefabs", {"bench/obstacle"}}});
		state.ResumeTiming();
		// Column 20, row 12: the middle of the field.
		taken = m.RemoveIndex(20 * v + 12);
		state.PauseTiming();
		mw.reset();
		state.ResumeTiming();
	}
	state.counters["cubes"] = taken;
}
// The count is fixed because the set-up is untimed: a count chosen from the short timed part alone
// would repeat the costly set-up far more often.
BENCHMARK(BM_RemoveIndexCluster)->Iterations(500)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace lineup
