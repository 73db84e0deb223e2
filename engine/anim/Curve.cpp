#include "engine/anim/Curve.h"

#include <algorithm>

namespace lineup {

Curve::Curve(std::vector<CurveKey> keys) : mKeys(std::move(keys))
{
	std::stable_sort(mKeys.begin(), mKeys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

float Curve::Evaluate(float t) const
{
	if (mKeys.empty())
		return 0.0f;
	if (t <= mKeys.front().time)
		return mKeys.front().value;
	if (t >= mKeys.back().time)
		return mKeys.back().value;
	auto it = std::upper_bound(mKeys.begin(), mKeys.end(), t, [](float time, const CurveKey& k) { return time < k.time; });
	const CurveKey& b = *it;
	const CurveKey& a = *(it - 1);
	const float dt = b.time - a.time;
	if (dt <= 0.0f)
		return b.value;
	const float s = (t - a.time) / dt;
	const float s2 = s * s;
	const float s3 = s2 * s;
	const float h00 = 2 * s3 - 3 * s2 + 1;
	const float h10 = s3 - 2 * s2 + s;
	const float h01 = -2 * s3 + 3 * s2;
	const float h11 = s3 - s2;
	return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

} // namespace lineup
