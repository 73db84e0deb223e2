// Costs of the physics layer at level scale: queries, one step, trigger dispatch.
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace lineup {
namespace {

// Separate from layer 0, which the other boxes use, so that a query can leave the slab out by its
// mask.
constexpr int kGroundLayer = 8;

/// A level-sized scene: a ground slab, `statics` 1x1x1 blocks on a grid, `kinematics` kinematic boxes
/// and `dynamics` dynamic boxes standing on the slab.
struct BenchScene
{
	ProjectSettings project = ProjectSettings::Defaults();
	std::unique_ptr<World> world;
	std::vector<Rigidbody*> dynamicBodies;

	BenchScene(int statics, int kinematics, int dynamics)
	{
		// Named before the World is constructed from these settings.
		project.layerNames[kGroundLayer] = "Ground";
		world = std::make_unique<World>(project);
		world->SetLogToStderr(false);
		// The slab's top lies at y = 0, so a box of height 1 centred at 0.5 stands on it.
		AddBox({0, -0.5f, 0}, {200, 1, 200}, kGroundLayer);
		for (int i = 0; i < statics; ++i)
			AddBox(GridPoint(i, 3.0f, 0.5f), {1, 1, 1}, 0);
		for (int i = 0; i < kinematics; ++i)
		{
			// Half the grid spacing puts each box in the gap between blocks: blocks centred at 0
			// and 3 end at 0.5 and start at 2.5, and the box fills 1 to 2.
			GameObject& o = AddBox(GridPoint(i, 3.0f, 0.5f) + Vec3(1.5f, 0, 1.5f), {1, 1, 1}, 0);
			o.AddComponent<Rigidbody>().isKinematic = true;
		}
		for (int i = 0; i < dynamics; ++i)
		{
			GameObject& o = AddBox(GridPoint(i, 5.0f, 0.5f) + Vec3(1.5f, 0, 0), {0.8f, 1, 0.8f}, 0);
			Rigidbody& rb = o.AddComponent<Rigidbody>();
			// Locked on all three axes, so the boxes stay upright while they are pushed about.
			rb.freezeRotationX = rb.freezeRotationY = rb.freezeRotationZ = true;
			dynamicBodies.push_back(&rb);
		}
		// An untimed step, so that the first one after set-up falls outside the measured loops.
		world->physics().Step(project.fixedStep);
	}

	static Vec3 GridPoint(int i, float spacing, float y)
	{
		// Rows of 32, centred on the origin, filled along x and then z: i = 33 is column 1, row 1,
		// which at spacing 3 gives x = z = -45.
		const int side = 32;
		return {(float(i % side) - side / 2) * spacing, y, (float(i / side) - side / 2) * spacing};
	}

	GameObject& AddBox(const Vec3& position, const Vec3& size, int layer)
	{
		GameObject& o = world->scene().CreateObject("Box");
		o.SetLayer(layer);
		o.transform().SetPosition(position);
		o.AddComponent<BoxCollider>().size = size;
		return o;
	}
};

void BM_DownwardRays(benchmark::State& state)
{
	BenchScene scene(1000, 200, 0);
	PhysicsWorld& physics = scene.world->physics();
	int hits = 0;
	for (auto _ : state)
	{
		for (int i = 0; i < 10000; ++i)
		{
			// A 100 x 100 grid of rays one unit apart, all above the slab: i = 250 starts at x =
			// 0, z = -48.
			const Vec3 origin(float(i % 100) - 50.0f, 5.0f, float(i / 100) - 50.0f);
			hits += physics.Raycast(origin, {0, -1, 0}, 999.0f, LayerMask::All()).has_value();
		}
	}
	benchmark::DoNotOptimize(hits);
	state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DownwardRays)->Unit(benchmark::kMillisecond);

void BM_BoxSweeps(benchmark::State& state)
{
	BenchScene scene(1000, 200, 0);
	PhysicsWorld& physics = scene.world->physics();
	const float length = float(state.range(0));
	int hits = 0;
	for (auto _ : state)
	{
		for (int i = 0; i < 1000; ++i)
		{
			// Steps of 7 degrees share no factor with 360, so the first 360 sweeps take every
			// whole degree once.
			const float yaw = float(i) * 7.0f;
			const Vec3 dir(std::sin(yaw * kDegToRad), 0, std::cos(yaw * kDegToRad));
			const Vec3 origin(float(i % 40) - 20.0f, 0.5f, float(i / 40) - 12.0f);
			// The mask holds layer 0 alone. The tall box reaches below y = 0 and would otherwise
			// touch the ground slab from the start of each sweep.
			hits += physics.BoxCast(origin, {0.4f, 10.0f, 0.4f}, dir, EulerToQuat({0, yaw, 0}), length, LayerMask::Of(0)).has_value();
		}
	}
	benchmark::DoNotOptimize(hits);
	state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_BoxSweeps)->Arg(5)->Arg(20)->Arg(999)->Unit(benchmark::kMillisecond);

void BM_StepDynamicChasers(benchmark::State& state)
{
	BenchScene scene(1000, 0, 200);
	PhysicsWorld& physics = scene.world->physics();
	int step = 0;
	for (auto _ : state)
	{
		// Chasers set their velocity every step, as the game's runners do.
		++step;
		for (size_t i = 0; i < scene.dynamicBodies.size(); ++i)
		{
			Rigidbody& rb = *scene.dynamicBodies[i];
			// Speed stays at 2 units per second; neighbours head one radian apart and each turns
			// by 0.01 radian a step. These velocity writes are part of the measured time.
			const float a = float(i) + float(step) * 0.01f;
			// The vertical velocity is passed back unchanged, so falling is left to the
			// simulation.
			rb.SetVelocity({2.0f * std::sin(a), rb.Velocity().y, 2.0f * std::cos(a)});
		}
		physics.Step(scene.project.fixedStep);
	}
	state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepDynamicChasers)->Unit(benchmark::kMicrosecond);

/// Counts the trigger callbacks it receives.
class StayCounter : public Component
{
public:
	// Must be set before the first callback, which writes through it unchecked; the counters of a
	// scene can share one total.
	int64_t* count = nullptr;
	void OnTriggerEnter(Collider&) override { ++*count; }
	void OnTriggerStay(Collider&) override { ++*count; }
};

void BM_TriggerDispatch(benchmark::State& state)
{
	// 500 triggers resting in the ground slab, beside 1,000 static blocks: 500 pairs each step,
	// found, diffed and delivered through the World's frame.
	BenchScene scene(1000, 0, 0);
	int64_t delivered = 0;
	for (int i = 0; i < 500; ++i)
	{
		// Centred at 0.4 with height 1, the box reaches 0.1 into the slab, which makes the pair,
		// while the sideways shift keeps it clear of the blocks.
		GameObject& o = scene.AddBox(BenchScene::GridPoint(i, 3.0f, 0.4f) + Vec3(1.5f, 0, 0), {0.5f, 1, 0.5f}, 0);
		o.GetComponent<BoxCollider>()->isTrigger = true;
		o.AddComponent<StayCounter>().count = &delivered;
	}
	// Takes the first contacts outside the timed loop; the total so far is then subtracted from
	// the result.
	scene.world->Frame(scene.project.fixedStep);
	const int64_t before = delivered;
	for (auto _ : state)
		scene.world->Frame(scene.project.fixedStep);
	state.SetItemsProcessed(state.iterations());
	// Callbacks per frame: 500,000 delivered over 1,000 iterations reads as 500.
	state.counters["pairs"] = double(delivered - before) / double(state.iterations());
}
BENCHMARK(BM_TriggerDispatch)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace lineup
