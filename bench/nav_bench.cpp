// Costs of navigation at level scale: one crowd update of many agents, one nav mesh build.
#include "bench/FiftyBoxRoute.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/BoxCollider.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace lineup {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

GameObject& AddGround(World& world, GameObject* parent, const Vec3& position, const Vec3& size, const Vec3& euler = Vec3(0.0f))
{
	GameObject& o = world.scene().CreateObject("Ground", parent);
	o.SetTag(Tag("Ground"));
	o.transform().SetPosition(position);
	o.transform().SetEulerAngles(euler);
	o.AddComponent<BoxCollider>().size = size;
	return o;
}

/// `count` agents spread over a 200 x 200 slab, each walking to a point far across it. Agents that
/// arrive are sent on again, so the crowd stays on the move.
struct CrowdScene
{
	ProjectSettings project = ProjectSettings::Defaults();
	std::unique_ptr<World> world;
	std::vector<NavAgent*> agents;
	Random& random() { return world->random(); }

	CrowdScene(int count, NavAvoidance avoidance)
	{
		world = std::make_unique<World>(project);
		world->SetLogToStderr(false);
		NavSettings settings;
		settings.avoidance = avoidance;
		world->nav().SetSettings(settings);
		AddGround(*world, nullptr, {0, -0.5f, 0}, {200, 1, 200});
		if (!world->nav().BuildFromScene())
			return;
		for (int i = 0; i < count; ++i)
		{
			GameObject& o = world->scene().CreateObject("Agent");
			o.transform().SetPosition(RandomPoint());
			agents.push_back(&o.AddComponent<NavAgent>());
			agents.back()->SetDestination(RandomPoint());
		}
		// Let the first paths settle.
		for (int i = 0; i < 10; ++i)
			world->nav().Update(kFrame);
	}

	Vec3 RandomPoint() { return {random().Range(-90.0f, 90.0f), 0.0f, random().Range(-90.0f, 90.0f)}; }

	void Frame()
	{
		world->nav().Update(kFrame);
		for (NavAgent* a : agents)
			if (!a->HasPath())
				a->SetDestination(RandomPoint());
	}
};

void BM_CrowdUpdate(benchmark::State& state)
{
	CrowdScene scene(static_cast<int>(state.range(0)), static_cast<NavAvoidance>(state.range(1)));
	if (static_cast<int>(scene.agents.size()) != state.range(0) || scene.world->nav().CrowdAgentCount() != state.range(0))
	{
		state.SkipWithError("agents did not join the crowd");
		return;
	}
	for (auto _ : state)
		scene.Frame();
	state.counters["agents"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_CrowdUpdate)
	->ArgNames({"agents", "avoidance"})
	->ArgsProduct({{50, 200, 800}, {static_cast<int>(NavAvoidance::None), static_cast<int>(NavAvoidance::Low)}})
	->Unit(benchmark::kMicrosecond);

/// A level of 50 boxes along +z: a run of 40 slabs of varying height with gaps, ramps and steps,
/// and 10 blocks standing on them.
void BM_BuildLevel(benchmark::State& state)
{
	ProjectSettings project = ProjectSettings::Defaults();
	World world(project);
	world.SetLogToStderr(false);
	GameObject& level = world.scene().CreateObject("Level");
	const FiftyBoxRoute route = MakeFiftyBoxRoute(world.random());
	for (const RouteBox& box : route.boxes)
		AddGround(world, &level, box.center, box.size, {box.pitch, 0, 0});

	for (auto _ : state)
	{
		const bool built = world.nav().Build(level);
		benchmark::DoNotOptimize(built);
		if (!built)
		{
			state.SkipWithError(world.nav().BuildError().c_str());
			break;
		}
	}
	state.counters["polygons"] = world.nav().PolygonCount();
	state.counters["length"] = route.length;
}
BENCHMARK(BM_BuildLevel)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace lineup
