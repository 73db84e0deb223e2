#include "engine/core/Random.h"

namespace lineup {

int Random::Range(int a, int b)
{
	if (b <= a)
		return a;
	const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
	// Rejection keeps the draw uniform for spans that do not divide 2^32.
	const uint32_t limit = UINT32_MAX - (UINT32_MAX % span + 1) % span;
	uint32_t r;
	do
		r = static_cast<uint32_t>(mEngine());
	while (r > limit);
	return static_cast<int>(a + static_cast<int64_t>(r % span));
}

float Random::Value()
{
	// 24 bits over [0, 2^24 - 1] so both 0 and 1 are reachable exactly.
	const uint32_t r = static_cast<uint32_t>(mEngine()) >> 8;
	return static_cast<float>(r) / 16777215.0f;
}

float Random::Range(float a, float b)
{
	if (b == a)
		return a;
	const float u = Value();
	if (u >= 1.0f)
		return b;
	return a + (b - a) * u;
}

} // namespace lineup
