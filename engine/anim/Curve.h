#pragma once
// Keyframed float curve: cubic Hermite between keys, clamped outside them.
#include <memory>
#include <vector>

namespace lineup {

struct CurveKey
{
	float time = 0.0f;
	float value = 0.0f;
	float inTangent = 0.0f;  ///< slope arriving at the key
	float outTangent = 0.0f; ///< slope leaving the key
	bool operator==(const CurveKey&) const = default;
};

/// Copies share their keys until one of them changes (copy-on-write): every clone of a template
/// copies its curves, and nearly none ever edits them.
class Curve
{
public:
	Curve() = default;
	explicit Curve(std::vector<CurveKey> keys);

	/// The value at time t: the first key's value before it, the last key's value after it, cubic
	/// Hermite (out tangent of the left key, in tangent of the right key) between. 0 with no keys.
	float Evaluate(float t) const;
	/// Time of the last key (0 with no keys).
	float Length() const { return Empty() ? 0.0f : mKeys->back().time; }
	const std::vector<CurveKey>& Keys() const;
	bool Empty() const { return mKeys == nullptr; }
	/// Inserts a key after any of the same time. Copies sharing the keys keep the old ones.
	void AddKey(const CurveKey& key);
	/// Same keys, shared or not.
	bool operator==(const Curve& other) const;

private:
	/// Sorted by time; null for no keys (never an empty list), and never changed while shared.
	std::shared_ptr<const std::vector<CurveKey>> mKeys;
};

} // namespace lineup
