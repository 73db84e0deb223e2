#pragma once
// The particles of a frame: bursts of the scene's particle systems, moved on the CPU.
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/render/DrawList.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace lineup {

class ParticleSystem;

/// A system emits its burst whenever it begins a cycle (ParticleSystem::Cycles() grows). Particles
/// are small cubes thrown up and out from the system's object, falling, shrinking and fading over
/// about half a second; they outlive a system that stops or is destroyed. Drawing has its own random
/// generator, so what is drawn never changes the game's draws.
class ParticleField
{
public:
	/// Most particles alive at once; bursts beyond it are dropped.
	static constexpr size_t kMaxParticles = 4000;

	explicit ParticleField(uint32_t seed = 7) : mRandom(seed) {}

	/// Notes a live, active system in this frame; emits its new bursts.
	void Observe(const ParticleSystem& system);
	/// Ages and moves every particle by `seconds` (the frame's scaled time) and forgets systems not
	/// observed since the previous call.
	void Advance(float seconds);
	/// Adds the particles to the transparent cubes of `list`.
	void AppendTo(DrawList& list) const;

	size_t Count() const { return mParticles.size(); }

private:
	struct Particle
	{
		Vec3 position;
		Vec3 velocity;
		Color color;
		float size;
		float age;
		float life;
	};
	struct Emitter
	{
		Ref<ParticleSystem> system;
		int cycles = 0;
		uint64_t seen = 0;
	};
	void Burst(const ParticleSystem& system, int count);
	float Uniform(float a, float b) { return mRandom.Uniform(a, b); }

	std::vector<Particle> mParticles;
	std::unordered_map<const ParticleSystem*, Emitter> mEmitters;
	Random mRandom;
	uint64_t mTick = 1;
};

} // namespace lineup
