#pragma once
// Keyframed float curve: cubic Hermite between keys, clamped outside them.
#include <vector>

namespace lineup {

struct CurveKey
{
	float time = 0.0f;
	float value = 0.0f;
	float inTangent = 0.0f;  ///< slope arriving at the key
	float outTangent = 0.0f; ///< slope leaving the key
};

class Curve
{
public:
	Curve() = default;
	explicit Curve(std::vector<CurveKey> keys);

	/// The value at time t: the first key's value before it, the last key's value after it, cubic
	/// Hermite (out tangent of the left key, in tangent of the right key) between. 0 with no keys.
	float Evaluate(float t) const;
	/// Time of the last key (0 with no keys).
	float Length() const { return mKeys.empty() ? 0.0f : mKeys.back().time; }
	const std::vector<CurveKey>& Keys() const { return mKeys; }
	bool Empty() const { return mKeys.empty(); }
	bool operator==(const Curve&) const = default;

private:
	std::vector<CurveKey> mKeys; ///< sorted by time
};

} // namespace lineup
