// Costs of navigation at level scale: one crowd update of many agents, one nav mesh build.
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
	Random& random = world.random();
	float z = 0.0f;
	float top = 0.0f;
	std::vector<Vec3> flatTops;
	for (int i = 0; i < 40; ++i)
	{
		const float length = random.Range(6.0f, 14.0f);
		const float width = random.Range(6.0f, 12.0f);
		if (i % 8 == 7)
		{
			// A ramp of 12 degrees up to the next slab.
			const float pitch = 12.0f;
			const float rise = length * std::sin(pitch * kDegToRad);
			AddGround(world, &level, {0, top + rise * 0.5f - 0.5f, z + length * 0.5f}, {width, 1, length}, {-pitch, 0, 0});
			top += rise;
		}
		else
		{
			top += random.Range(-0.3f, 0.3f);
			const float x = random.Range(-2.0f, 2.0f);
			AddGround(world, &level, {x, top - 0.5f, z + length * 0.5f}, {width, 1, length});
			flatTops.push_back({x, top, z + length * 0.5f});
		}
		z += length + (i % 5 == 4 ? 2.0f : 0.0f);
	}
	for (int i = 0; i < 10; ++i)
	{
		const Vec3 at = flatTops[(i * 7) % flatTops.size()];
		AddGround(world, &level, {at.x + random.Range(-1.5f, 1.5f), at.y + 0.75f, at.z}, {2, 1.5f, 2});
	}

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
	state.counters["length"] = z;
}
BENCHMARK(BM_BuildLevel)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace lineup
