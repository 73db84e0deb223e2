/*
 * Keeps a pool of short-lived cubes fed by bursts. Observe compares a system's cycle count with
 * the one remembered for it and calls Burst when it grew, Advance moves and expires the cubes, and
 * AppendTo turns the rest into draw instances. Observe has to run before Advance in a frame,
 * because Advance forgets the emitters whose stamp differs from mTick.
 */
#include "engine/render/ParticleField.h"

#include "engine/core/GameObject.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace lineup {

namespace {

constexpr float kGravity = -9.0f;

} // namespace

void ParticleField::Observe(const ParticleSystem& system)
{
	auto [it, added] = mEmitters.try_emplace(&system);
	Emitter& e = it->second;
	if (!added && e.system.Get() != &system)
		e = Emitter{}; // another system took a freed one's address
	if (e.system == nullptr)
		e.system = Ref<ParticleSystem>(const_cast<ParticleSystem*>(&system));
	e.seen = mTick;
	const int cycles = system.Cycles();
	// One burst is emitted however far the count moved: from 2 to 5 still gives a single burst. A
	// lower count just replaces the remembered one, so the next rise emits again.
	if (cycles > e.cycles)
	{
		// A system seen for the first time in mid-play shows its current burst only.
		Burst(system, system.burstCount);
		e.cycles = cycles;
	}
	else if (cycles < e.cycles)
		e.cycles = cycles;
}

void ParticleField::Burst(const ParticleSystem& system, int count)
{
	const Transform& t = system.gameObject().transform();
	const Vec3 origin = t.Position();
	const Vec3 scale = t.LossyScale();
	// Mean absolute scale, at least 0.1: a scale of (2, 1, -3) gives 2.
	const float sizeScale = std::max((std::abs(scale.x) + std::abs(scale.y) + std::abs(scale.z)) / 3.0f, 0.1f);
	for (int i = 0; i < count && mParticles.size() < kMaxParticles; ++i)
	{
		const float heading = Uniform(0.0f, 6.2831853f);
		const float out = Uniform(0.8f, 2.6f);
		Particle p;
		p.position = origin + Vec3(0.0f, 0.1f, 0.0f);
		p.velocity = Vec3(std::sin(heading) * out, Uniform(1.5f, 4.0f), std::cos(heading) * out);
		p.color = system.color;
		p.size = Uniform(0.08f, 0.16f) * sizeScale;
		p.age = 0.0f;
		p.life = Uniform(0.35f, 0.7f);
		mParticles.push_back(p);
	}
}

void ParticleField::Advance(float seconds)
{
	for (Particle& p : mParticles)
	{
		p.age += seconds;
		p.velocity.y += kGravity * seconds;
		p.position += p.velocity * seconds;
	}
	std::erase_if(mParticles, [](const Particle& p) { return p.age >= p.life; });
	// Compare the stamps before mTick moves on, or every emitter would look stale.
	std::erase_if(mEmitters, [this](const auto& entry) { return entry.second.seen != mTick; });
	++mTick;
}

void ParticleField::AppendTo(DrawList& list) const
{
	auto& cubes = list.transparent[static_cast<int>(MeshShape::Box)];
	for (const Particle& p : mParticles)
	{
		// With k = 0.8 the cube has 0.52 of its size and half its alpha; the fade starts at k =
		// 0.6.
		const float k = p.age / p.life;
		const float size = p.size * (1.0f - 0.6f * k);
		const float fade = k < 0.6f ? 1.0f : 1.0f - (k - 0.6f) / 0.4f;
		MeshInstance m;
		m.model = glm::scale(glm::translate(Mat4(1.0f), p.position), Vec3(size));
		m.color = Color(Vec3(p.color), p.color.a * fade);
		cubes.push_back(m);
	}
}

} // namespace lineup
