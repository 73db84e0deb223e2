#pragma once
// The one seedable random generator of a world. Every draw is computed here from the engine's raw
// 32-bit output (whose sequence the C++ standard fixes), never by a std:: distribution, whose results
// differ between standard libraries.
#include <cstdint>
#include <random>

namespace lineup {

class Random
{
public:
	explicit Random(uint32_t seed = 1) : mEngine(seed) {}
	void Seed(uint32_t seed) { mEngine.seed(seed); }
	/// Integer draw: a to b - 1. Returns a when b <= a.
	int Range(int a, int b);
	/// Float draw: uniform in [a, b], both bounds included.
	float Range(float a, float b);
	/// Uniform in [0, 1], both included.
	float Value();
	/// Integer draw: lo to hi, both included (returns lo when hi <= lo), by multiply-and-reject. The
	/// bot's draws; the same sequence as before it drew here, so recorded bot runs still replay.
	int Pick(int lo, int hi);
	/// Float draw: uniform in [a, b), from one raw draw scaled to [0, 1) in float. The particles'.
	float Uniform(float a, float b);

private:
	std::mt19937 mEngine;
};

} // namespace lineup
