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

int Random::Pick(int lo, int hi)
{
	if (hi <= lo)
		return lo;
	// Lemire's method: the high half of draw * span, rejecting the few low halves that would bias it.
	const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo + 1);
	if (span == 0) // the whole 32-bit range
		return static_cast<int>(static_cast<uint32_t>(mEngine()));
	uint64_t product = static_cast<uint64_t>(static_cast<uint32_t>(mEngine())) * span;
	uint32_t low = static_cast<uint32_t>(product);
	if (low < span)
	{
		const uint32_t threshold = (0u - span) % span;
		while (low < threshold)
		{
			product = static_cast<uint64_t>(static_cast<uint32_t>(mEngine())) * span;
			low = static_cast<uint32_t>(product);
		}
	}
	return static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(product >> 32));
}

float Random::Uniform(float a, float b)
{
	float u = static_cast<float>(static_cast<uint32_t>(mEngine())) / 4294967296.0f;
	if (u >= 1.0f) // a draw near 2^32 rounds up to it in float
		u = 0.99999994f;
	return u * (b - a) + a;
}

} // namespace lineup
