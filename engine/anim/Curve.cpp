/*
 * Builds, extends and samples a cubic Hermite curve whose keys sit in a list that copies of the
 * curve share. The constructor and AddKey keep that list sorted by time, and Evaluate relies on
 * the order for its binary search. No keys is a null pointer, so code past a null check may use
 * the first and last key.
 */
#include "engine/anim/Curve.h"

#include <algorithm>

namespace lineup {

Curve::Curve(std::vector<CurveKey> keys)
{
	if (keys.empty())
		return;
	std::stable_sort(keys.begin(), keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
	mKeys = std::make_shared<const std::vector<CurveKey>>(std::move(keys));
}

const std::vector<CurveKey>& Curve::Keys() const
{
	static const std::vector<CurveKey> none;
	return mKeys == nullptr ? none : *mKeys;
}

void Curve::AddKey(const CurveKey& key)
{
	// A fresh list each time: the old one may be shared with copies, which must not see the change.
	auto keys = std::make_shared<std::vector<CurveKey>>();
	if (mKeys != nullptr)
	{
		keys->reserve(mKeys->size() + 1);
		keys->assign(mKeys->begin(), mKeys->end());
	}
	auto at = std::upper_bound(keys->begin(), keys->end(), key.time, [](float time, const CurveKey& k) { return time < k.time; });
	keys->insert(at, key);
	mKeys = std::move(keys);
}

bool Curve::operator==(const Curve& other) const
{
	return Keys() == other.Keys();
}

float Curve::Evaluate(float t) const
{
	if (mKeys == nullptr)
		return 0.0f;
	const std::vector<CurveKey>& keys = *mKeys;
	if (t <= keys.front().time)
		return keys.front().value;
	if (t >= keys.back().time)
		return keys.back().value;
	// With t strictly between the end times, this is the first later key, and it has a
	// predecessor.
	auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float time, const CurveKey& k) { return time < k.time; });
	const CurveKey& b = *it;
	const CurveKey& a = *(it - 1);
	const float dt = b.time - a.time;
	if (dt <= 0.0f)
		return b.value;
	// Tangents are slopes per unit of time, hence the dt factors below. Keys (0, 0) and (2, 4)
	// with flat tangents give s = 0.5 and value 2 at t = 1.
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
