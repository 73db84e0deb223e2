#pragma once
// The one seedable random generator of a world.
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

private:
	std::mt19937 mEngine;
};

} // namespace lineup
