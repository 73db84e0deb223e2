#pragma once
// Tags and layers: names resolved once to small typed values.
#include <cstdint>
#include <string>
#include <string_view>

namespace lineup {

/// An interned tag name. Comparing two tags is one integer compare. Tag() is the empty tag
/// ("Untagged").
class Tag
{
public:
	Tag() = default;
	explicit Tag(std::string_view name);
	const std::string& Name() const;
	uint16_t Id() const { return mId; }
	bool operator==(const Tag& other) const { return mId == other.mId; }
	bool IsEmpty() const { return mId == 0; }

private:
	uint16_t mId = 0;
};

/// Bit mask over the 32 layers.
struct LayerMask
{
	uint32_t bits = 0;
	bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
	static LayerMask All() { return {0xffffffffu}; }
	static LayerMask Of(int layer) { return {1u << layer}; }
	bool operator==(const LayerMask&) const = default;
};

} // namespace lineup
